#!/usr/bin/env python3
"""End-to-end tests of the game binary in a real terminal.

    game_e2e.py --game PATH --map-tool PATH --map-source PATH CASE
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit", "python"))
from tmux_harness import Pane, case, case_main, check  # noqa: E402

ARGS = None
PROMPT = "?>? "


def game_pane(name=None, dot_count=None, with_map=True):
    """The game in a pane, in a folder of its own with a map built from the
    sample source, its name or dot count replaced when one is given."""
    pane = Pane([ARGS.game])
    pane.cwd = pane.dir
    if not with_map:
        return pane
    with open(ARGS.map_source) as f:
        text = f.read()
    if name is not None:
        text = with_keys(text, "name: " + name)
    if dot_count is not None:
        text = with_keys(text, f"dot-count: {dot_count}")
    with open(map_path(pane), "wb") as f:
        f.write(built_map(text))
    return pane


# The test maps are map sources, built by the map tool. This one is a closed
# maze of dots, the start cells on dots, with no dot to eat: every game on
# it is won at its first tick.
DOT_MAZE = """\
name: TEST MAZE
initials: NOBOD
dot-count: 0
maze:
##############################
#c...........................#
#............................#
#............................#
#............................#
#............................#
#............................#
#............................#
#...........................g#
##############################
"""


def with_keys(source, *lines):
    """The source with these "key: value" lines in place of its own lines of
    those keys, or added before "maze:" where it has none."""
    for line in lines:
        key = line.split(":")[0]
        source, found = re.subn(rf"(?m)^{re.escape(key)}:.*$", lambda _: line, source, count=1)
        if not found:
            source = re.sub(r"(?m)^maze:$", lambda _: line + "\nmaze:", source, count=1)
    return source


def built_map(source):
    """The map file the map tool builds from the text of a map source."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "map.txt")
        with open(path, "w") as f:
            f.write(source)
        # --force: a test map may hold what the map tool would refuse on
        # purpose (a dot count of its own).
        built = subprocess.run([ARGS.map_tool, "build", "--force", path, "-o", path + ".map"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        check(built.returncode == 0, f"the map tool refused a test map: {built.stderr.strip()}\n{source}")
        with open(path + ".map", "rb") as f:
            return f.read()


def map_path(pane):
    return os.path.join(pane.dir, "mapone.map")


# The menu on the sample map, rows 1 to 15: kept once, for every suite
# that looks at it, in tests/support/sample_menu.txt.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "sample_menu.txt")) as f:
    MENU_ROWS = f.read().splitlines()


def wait_for_menu(pane):
    pane.wait_for_row(15, lambda r: r.startswith(PROMPT.rstrip()), what="the menu's prompt")


def check_given_back(pane, cursor=None):
    after = pane.wait_for(pane.modes_after, what="the modes after the end")
    check(after == pane.modes_before(), "terminal modes changed")
    check(pane.cursor_visible(), "the cursor mark is hidden after the end")
    check(pane.keypad_modes() == ("0", "0"), "keypad mode left on")
    check(not pane.alternate_screen(), "the alternate screen is on")
    if cursor is not None:
        check(pane.cursor() == cursor, f"cursor at {pane.cursor()} after the end, expected {cursor}")


@case
def menu_then_exit():
    with game_pane() as pane:
        wait_for_menu(pane)
        rows = [pane.row(n) for n in range(1, 16)]
        check(rows == MENU_ROWS, f"the menu reads {rows!r}")
        pane.send_text("7")
        pane.send_keys("Enter")
        check(pane.wait_exit() == 0, "exit status")
        check(pane.row(14) == "7>EXIT" and pane.row(15) == PROMPT + "7", "the menu and the typed 7 are not left")
        check_given_back(pane, cursor=(16, 1))


@case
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


@case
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


@case
def won_game_sets_a_high_score():
    # Two dots to eat: the player starts at the left end of the top corridor.
    with game_pane(dot_count=2) as pane:
        with open(map_path(pane), "rb") as f:
            before = f.read()
        wait_for_menu(pane)
        pane.send_text("2")
        pane.send_keys("Enter")
        pane.wait_for_row(1, lambda r: r.startswith("#####"), what="the maze")
        pane.send_text("dd")
        pane.wait_for_row(18, lambda r: r.startswith("YOUR INITIALS>?"), what="the initials prompt")
        check(pane.row(15) == "YOU HAVE WON!", f"row 15 reads {pane.row(15)!r}")
        check(pane.row(16) == "SCORE IS:  212", f"row 16 reads {pane.row(16)!r}")
        check(pane.row(17) == "NEW HIGHSCORE", f"row 17 reads {pane.row(17)!r}")
        pane.send_text("ZOE")
        pane.send_keys("Enter")
        pane.wait_for_row(18, lambda r: r == "YOUR INITIALS>? ZOE", what="the typed initials")
        pane.send_text("x")  # the key that ends the wait
        pane.wait_for_row(5, lambda r: r == "THE HIGH SCORE IS HELD BY: ZOE", what="the new holder")
        check(pane.row(6) == "THE HIGH SCORE IS:  212", f"row 6 reads {pane.row(6)!r}")
        check(pane.row(15) == PROMPT.rstrip(), f"the wait's key reached the menu: {pane.row(15)!r}")
        pane.send_text("7")
        pane.send_keys("Enter")
        check(pane.wait_exit() == 0, "exit status")
        with open(map_path(pane), "rb") as f:
            after = f.read()
        expected = before[:38] + (212).to_bytes(2, "little") + b"ZOE  " + before[45:]
        check(after == expected, "the file changed beyond the high score and the initials")
        check_given_back(pane, cursor=(16, 1))


@case
def missing_map_report():
    with game_pane(with_map=False) as pane:
        wait_for_menu(pane)
        check(os.path.getsize(map_path(pane)) == 0, "the missing map was not created empty")
        pane.send_text("1")
        pane.send_keys("Enter")
        pane.wait_for_text("Hit any key to return to system")
        check(re.fullmatch(r"Illegal function call in line 2 of module DORVANEX at address [0-9A-F]{4}:[0-9A-F]{4}",
                           pane.row(12)) is not None, f"row 12 reads {pane.row(12)!r}")
        check(pane.row(13) == "", f"row 13 reads {pane.row(13)!r}")
        check(pane.row(14) == "Hit any key to return to system", f"row 14 reads {pane.row(14)!r}")
        check(pane.press_until_exit("k") == 0, "exit status")
        check(os.path.getsize(map_path(pane)) == 0, "the map was written to")
        check_given_back(pane, cursor=(15, 1))


def map_record(name, initials, dots, rows, high_score=0, player=(2, 2), chaser=(9, 29)):
    """Record 1 of a map file, byte for byte, for the bytes no map source
    holds: rows of any byte."""
    fixed = lambda text, n: text[:n].ljust(n, b" ")
    return (struct.pack("<hhhh", player[0], player[1], chaser[0], chaser[1]) + fixed(name, 30) +
            struct.pack("<h", high_score) + fixed(initials, 5) + struct.pack("<h", dots) +
            b"".join(fixed(r, 30) for r in rows))


def pane_with_map(data, command=None, env=None):
    """The game in a pane, in a folder of its own holding the given map file."""
    pane = Pane(command or [ARGS.game], env=env)
    with open(os.path.join(pane.dir, "mapone.map"), "wb") as f:
        f.write(data)
    pane.cwd = pane.dir
    return pane


def map_file(pane):
    with open(os.path.join(pane.dir, "mapone.map"), "rb") as f:
        return f.read()


def gone(pane, pid):
    return pane.process_state(pid) in (None, "Z")


def kill_pane_then_check(before_kill, expected_file, before=None):
    """Plays to a point, kills the pane (the terminal goes away), and checks
    that the program ends and leaves the file as expected."""
    before = before or built_map(DOT_MAZE)
    with pane_with_map(before) as pane:
        pid = pane.pid()
        pane.wait_for_row(15, lambda r: r == PROMPT.rstrip(), what="the menu's prompt")
        before_kill(pane)
        pane.tmux("kill-pane", "-t", pane.target)
        pane.wait_for(lambda: gone(pane, pid), what="the program to end once its terminal is gone")
        check(map_file(pane) == expected_file(before), "the map file is not as expected")


@case
def pane_killed_during_play():
    def play(pane):
        pane.send_text("9")
        pane.send_keys("Enter")
        pane.wait_for_row(2, lambda r: r.startswith("#C"), what="the maze")
    kill_pane_then_check(play, lambda before: before, built_map(with_keys(DOT_MAZE, "dot-count: 224")))


@case
def pane_killed_at_the_initials():
    def to_initials(pane):
        pane.send_text("1")
        pane.send_keys("Enter")
        pane.wait_for_text("YOUR INITIALS>?")
        pane.send_text("AB")
    kill_pane_then_check(to_initials, lambda before: before)


@case
def pane_killed_after_the_save():
    def saved(pane):
        pane.send_text("1")
        pane.send_keys("Enter")
        pane.wait_for_text("YOUR INITIALS>?")
        pane.send_text("AB")
        pane.send_keys("Enter")
        # Saved, then the key wait: the file holds the new record.
        pane.wait_for(lambda: map_file(pane)[38:45] == struct.pack("<h", 106) + b"AB   ", what="the save")
    kill_pane_then_check(saved, lambda before: before[:38] + struct.pack("<h", 106) + b"AB   " + before[45:])


@case
def full_disk_at_the_high_score():
    # One byte short of a record: the save must grow the file, which a file
    # size limit of 0 refuses.
    before = built_map(DOT_MAZE)[:346]
    command = ["sh", "-c", 'ulimit -f 0 && exec "$0"', ARGS.game]
    with pane_with_map(before, command) as pane:
        pane.wait_for_row(15, lambda r: r == PROMPT.rstrip(), what="the menu's prompt")
        pane.send_text("1")
        pane.send_keys("Enter")
        pane.wait_for_text("YOUR INITIALS>?")
        pane.send_text("AB")
        pane.send_keys("Enter")
        pane.wait_for_text("Hit any key to return to system")
        check(re.search(r"^Disk full in line 2 of module DORVANEX at address [0-9A-F]{4}:[0-9A-F]{4}$",
                        pane.text(), re.M) is not None, "no Disk full report")
        check(pane.press_until_exit("x") == 0, "exit status")
        check_given_back(pane)
        check(map_file(pane) == before, "the map file changed")


@case
def report_into_a_closed_pipe():
    # No map file: the first game fails at its first draw, and the report
    # goes to standard output, a pipe whose reader has already gone.
    command = ["bash", "-c", 'set -o pipefail; "$0" | true', ARGS.game]
    with pane_with_map(b"", command) as pane:
        pane.wait_for_row(15, lambda r: r == PROMPT.rstrip(), what="the menu's prompt")
        pane.send_text("1")
        pane.send_keys("Enter")
        check(pane.wait_exit() == 0, "exit status")
        check_given_back(pane)


@case
def line_drawing_without_utf8():
    # The name in code page 437: double lines, the shades and the full
    # block, then a letter that ASCII has not.
    before = built_map(with_keys(DOT_MAZE, r"name: \xC9\xCD\xBB\xB0\xB1\xB2\xDB \x82 MAZE"))
    with pane_with_map(before, env={"LANG": "C", "LC_ALL": "C"}) as pane:
        wait_for_menu(pane)
        rows = pane.drawn_lines()
        check(rows[3] == "MAP NAME: ┌─┐▒▒▒█ ? MAZE", f"row 4 shows {rows[3]!r}")
        check(rows[:3] + rows[4:15] == MENU_ROWS[:3] + ["THE HIGH SCORE IS HELD BY: NOBOD"] + MENU_ROWS[5:],
              f"the menu reads {rows[:15]!r}")
        pane.send_text("7")
        pane.send_keys("Enter")
        check(pane.wait_exit() == 0, "exit status")
        check(pane.drawn_lines()[14] == PROMPT + "7", f"row 15 shows {pane.drawn_lines()[14]!r}")
        check_given_back(pane, cursor=(16, 1))


def every_byte_on_the_screen(lang):
    # Name, initials and rows made of every byte: controls act on the
    # screen as the game's own printing says, but none reaches the terminal.
    rows = [bytes((k * 30 + c) % 256 for c in range(30)) for k in range(10)]
    before = map_record(name=bytes(range(30)), initials=b"\x1b[2J\x07", dots=300, rows=rows)
    with pane_with_map(before, env={"LANG": lang, "LC_ALL": lang}) as pane:
        pane.wait_for_text("?>?")
        pane.send_text("9")
        pane.send_keys("Enter")
        pane.wait_for(lambda: pane.row(2)[1:2] == "C" and pane.row(9)[28:29] == "G", what="C and G on the maze")
        check(pane.title() == "e2e-title", f"the pane title became {pane.title()!r}")
        check(not pane.alternate_screen(), "the alternate screen was switched on")
        pane.send_bytes(b"\x1c")
        pane.wait_for_text("Hit any key to return to system")
        check(pane.press_until_exit("x") == 0, "exit status")
        check_given_back(pane)
        check(map_file(pane) == before, "the map file changed")


@case
def every_byte_on_a_utf8_screen():
    every_byte_on_the_screen("C.UTF-8")


@case
def every_byte_on_an_ascii_screen():
    every_byte_on_the_screen("C")




def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--map-tool", required=True)
    parser.add_argument("--map-source", required=True)

    def setup(args):
        global ARGS
        ARGS = args
        ARGS.game = os.path.abspath(ARGS.game)
    return case_main(parser, setup)


if __name__ == "__main__":
    sys.exit(main())
