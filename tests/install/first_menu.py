#!/usr/bin/env python3
"""An installed dorvanex as a new player first meets it: started with no
argument from an empty folder, with a home where it has never run, it shows
the sample map's menu, ends on 7 with status 0, and leaves the folder empty.

    first_menu.py PROGRAM

Exit status 0 when all is so, 1 when not, 77 (skipped) where no tmux pane
can be had.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit", "python"))
from tmux_harness import Pane, check, run_cases, skip_without_terminal, skip_without_tmux  # noqa: E402

PROGRAM = None


def first_menu():
    skip_without_tmux()
    skip_without_terminal("tmux-256color")
    root = tempfile.mkdtemp(prefix="first-menu-")
    try:
        home, start = os.path.join(root, "home"), os.path.join(root, "start")
        os.makedirs(home)
        os.makedirs(start)
        with Pane(["env", "-u", "XDG_DATA_HOME", f"HOME={home}", PROGRAM], cwd=start) as pane:
            pane.wait_for_row(15, lambda r: r == "?>?", what="the menu's prompt")
            check(pane.row(4) == "MAP NAME: THE COPPER WARRENS", f"row 4 reads {pane.row(4)!r}")
            pane.send_text("7")
            pane.send_keys("Enter")
            status = pane.wait_exit()
            check(status == 0, f"exit status {status}")
        check(os.listdir(start) == [], f"the start folder holds {os.listdir(start)}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv[1])
    sys.exit(run_cases({"first_menu": first_menu}, ["first_menu"]))
