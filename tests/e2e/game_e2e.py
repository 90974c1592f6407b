#!/usr/bin/env python3
"""End-to-end tests of the game binary in a real terminal.

    game_e2e.py --game PATH --map-tool PATH --map-source PATH CASE
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import Pane, check, run_cases, skip_without_tmux  # noqa: E402

ARGS = None
PROMPT = "?>? "


def game_pane(name=None):
    """The game in a pane, in a folder of its own with a map built from the
    sample source, its name replaced when one is given."""
    skip_without_tmux()
    pane = Pane([ARGS.game])
    source = os.path.join(pane.dir, "map.txt")
    with open(ARGS.map_source) as f:
        text = f.read()
    if name is not None:
        text = re.sub(r"(?m)^name:.*$", lambda _: "name: " + name, text)
    with open(source, "w") as f:
        f.write(text)
    subprocess.run([ARGS.map_tool, "build", source, "-o", os.path.join(pane.dir, "mapone.map")], check=True,
                   stdout=subprocess.DEVNULL)
    pane.cwd = pane.dir
    return pane


def check_given_back(pane, cursor=None):
    after = pane.wait_for(pane.modes_after, what="the modes after the end")
    check(after == pane.modes_before(), "terminal modes changed")
    check(pane.cursor_visible(), "the cursor mark is hidden after the end")
    check(pane.keypad_modes() == ("0", "0"), "keypad mode left on")
    check(not pane.alternate_screen(), "the alternate screen is on")
    if cursor is not None:
        check(pane.cursor() == cursor, f"cursor at {pane.cursor()} after the end, expected {cursor}")


def menu_then_exit():
    with game_pane() as pane:
        pane.wait_for_row(15, lambda r: r == PROMPT.rstrip(), what="the menu's prompt")
        pane.send_text("7")
        pane.send_keys("Enter")
        check(pane.wait_exit() == 0, "exit status")
        check(pane.row(14) == "7>EXIT" and pane.row(15) == PROMPT + "7", "the menu and the typed 7 are not left")
        check_given_back(pane, cursor=(16, 1))


def map_name_with_escapes():
    # A title change and the alternate screen, in the map's name.
    with game_pane(r"\x1b]2;OWNED\x07\x1b[?1049h") as pane:
        pane.wait_for_row(15, lambda r: r == PROMPT.rstrip(), what="the menu's prompt")
        check(pane.row(4) == "MAP NAME: ←]2;OWNED←[?1049h", f"row 4 shows {pane.row(4)!r}")
        check(pane.title() == "e2e-title", f"the pane title became {pane.title()!r}")
        check(not pane.alternate_screen(), "the alternate screen was switched on")
        pane.send_text("7")
        pane.send_keys("Enter")
        check(pane.wait_exit() == 0, "exit status")
        check_given_back(pane, cursor=(16, 1))


def break_during_play():
    with game_pane() as pane:
        pane.wait_for_row(15, lambda r: r == PROMPT.rstrip(), what="the menu's prompt")
        pane.send_text("1")
        pane.send_keys("Enter")
        pane.wait_for_row(1, lambda r: r.startswith("#####"), what="the maze")
        pane.send_bytes(b"\x1c")  # Ctrl+\
        pane.wait_for_text("Hit any key to return to system")
        check("*Break*" in pane.text(), "no *Break*")
        check(pane.press_until_exit("x") == 0, "exit status")
        check_given_back(pane)


CASES = {f.__name__: f for f in [menu_then_exit, map_name_with_escapes, break_during_play]}


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--map-tool", required=True)
    parser.add_argument("--map-source", required=True)
    parser.add_argument("case")
    ARGS = parser.parse_args()
    ARGS.game = os.path.abspath(ARGS.game)
    return run_cases(CASES, [ARGS.case])


if __name__ == "__main__":
    sys.exit(main())
