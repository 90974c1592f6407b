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


def game_pane(name=None, dot_count=None, with_map=True):
    """The game in a pane, in a folder of its own with a map built from the
    sample source, its name or dot count replaced when one is given."""
    skip_without_tmux()
    pane = Pane([ARGS.game])
    pane.cwd = pane.dir
    if not with_map:
        return pane
    source = os.path.join(pane.dir, "map.txt")
    with open(ARGS.map_source) as f:
        text = f.read()
    if name is not None:
        text = re.sub(r"(?m)^name:.*$", lambda _: "name: " + name, text)
    if dot_count is not None:
        text = re.sub(r"(?m)^maze:$", f"dot-count: {dot_count}\nmaze:", text)
    with open(source, "w") as f:
        f.write(text)
    subprocess.run([ARGS.map_tool, "build", source, "-o", map_path(pane)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return pane


def map_path(pane):
    return os.path.join(pane.dir, "mapone.map")


MENU_ROWS = [
    "WELCOME TO DORVANEX",
    "BY MIRELA TOVSKA",
    "",
    "MAP NAME: THE COPPER WARRENS",
    "THE HIGH SCORE IS HELD BY:",
    "THE HIGH SCORE IS:  0",
    "SELECT DIFFICULTY!",
    "1>EASY",
    "2>MEDIUM",
    "3>HARD",
    "4>EXTREME",
    "5>IMPOSSIBLE",
    "6>CREDITS",
    "7>EXIT",
    PROMPT.rstrip(),
]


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


CASES = {f.__name__: f for f in [menu_then_exit, map_name_with_escapes, break_during_play,
                                 won_game_sets_a_high_score, missing_map_report]}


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
