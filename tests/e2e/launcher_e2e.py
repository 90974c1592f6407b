#!/usr/bin/env python3
"""End-to-end tests of the launcher, installed as dorvanex (and
dorvanex-play), in a real terminal: an installation laid out in a temporary
folder, a home where it has never run, and an empty folder to start it from.

    launcher_e2e.py --game PATH --launcher PATH --maps FOLDER CASE
"""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit", "python"))
from tmux_harness import Pane, case, case_main, check  # noqa: E402

ARGS = None
PROMPT = "?>?"


class Installed:
    """bin/ with the launcher as dorvanex and dorvanex-play, libexec/dorvanex
    with the game, share/dorvanex/maps with the maps, an empty home and an
    empty folder to start from."""

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="launcher-e2e-")
        self.bin = os.path.join(self.root, "prefix", "bin")
        maps = os.path.join(self.root, "prefix", "share", "dorvanex", "maps")
        libexec = os.path.join(self.root, "prefix", "libexec", "dorvanex")
        os.makedirs(self.bin)
        os.makedirs(maps)
        os.makedirs(libexec)
        shutil.copy2(ARGS.game, os.path.join(libexec, "dorvanex"))
        shutil.copy2(ARGS.launcher, os.path.join(self.bin, "dorvanex"))
        os.symlink("dorvanex", os.path.join(self.bin, "dorvanex-play"))
        for name in os.listdir(ARGS.maps):
            if name.endswith(".map"):
                shutil.copy2(os.path.join(ARGS.maps, name), maps)
        self.home = os.path.join(self.root, "home")
        self.start = os.path.join(self.root, "start")
        os.makedirs(self.home)
        os.makedirs(self.start)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def pane(self, *args):
        # XDG_DATA_HOME is taken away, so the data home is the one in HOME.
        command = ["env", "-u", "XDG_DATA_HOME", f"HOME={self.home}",
                   os.path.join(self.bin, "dorvanex")] + list(args)
        pane = Pane(command)
        pane.cwd = self.start
        return pane

    def own_map(self, name):
        return os.path.join(self.home, ".local", "share", "dorvanex", "scores", name, "mapone.map")


def wait_for_menu(pane):
    pane.wait_for_row(15, lambda r: r == PROMPT, what="the menu's prompt")


def choose(pane, text):
    pane.send_text(text)
    pane.send_keys("Enter")


def play_to_75_by_zoe(pane):
    """From the menu of the copper warrens: a game that scores 75, kept
    with the initials ZOE, then the end."""
    wait_for_menu(pane)
    check(pane.row(4) == "MAP NAME: THE COPPER WARRENS", f"row 4 reads {pane.row(4)!r}")
    check(pane.row(5) == "THE HIGH SCORE IS HELD BY:", f"row 5 reads {pane.row(5)!r}")
    # IMPOSSIBLE: three dots eaten along the top row, then the chaser,
    # which comes up the right-hand column, catches the player.
    choose(pane, "5")
    pane.wait_for_row(1, lambda r: r.startswith("#####"), what="the maze")
    pane.send_text("ddd")
    pane.wait_for_row(18, lambda r: r.startswith("YOUR INITIALS>?"), what="the initials prompt")
    check(pane.row(16) == "SCORE IS:  75", f"row 16 reads {pane.row(16)!r}")
    choose(pane, "ZOE")
    pane.wait_for_row(18, lambda r: r == "YOUR INITIALS>? ZOE", what="the typed initials")
    pane.send_text("x")
    pane.wait_for_row(5, lambda r: r == "THE HIGH SCORE IS HELD BY: ZOE", what="the new holder")
    choose(pane, "7")
    check(pane.wait_exit() == 0, "exit status")


def check_75_by_zoe(path):
    with open(path, "rb") as f:
        record = f.read()
    check(len(record) == 347, f"{path} is {len(record)} bytes long")
    check(struct.unpack_from("<h", record, 38)[0] == 75, f"{path} holds no high score of 75")
    check(record[40:45] == b"ZOE  ", f"{path} holds the initials {record[40:45]!r}")


@case
def empty_home_and_folder():
    with Installed() as installed:
        with installed.pane() as pane:
            play_to_75_by_zoe(pane)

        check(os.listdir(installed.start) == [], f"the start folder holds {os.listdir(installed.start)}")
        check_75_by_zoe(installed.own_map("mapone"))

        # The next start plays the same copy.
        with installed.pane("mapone") as pane:
            wait_for_menu(pane)
            check(pane.row(5) == "THE HIGH SCORE IS HELD BY: ZOE", f"row 5 reads {pane.row(5)!r}")
            check(pane.row(6) == "THE HIGH SCORE IS:  75", f"row 6 reads {pane.row(6)!r}")
            choose(pane, "7")
            check(pane.wait_exit() == 0, "exit status")
        check(os.listdir(installed.start) == [], f"the start folder holds {os.listdir(installed.start)}")


@case
def the_game_ends_the_launcher():
    # The launcher becomes the game: one process, whose end is the game's.
    with Installed() as installed:
        with installed.pane("lanterns") as pane:
            wait_for_menu(pane)
            check(pane.row(4) == "MAP NAME: THE FOUR LANTERNS", f"row 4 reads {pane.row(4)!r}")
            with open(f"/proc/{pane.pid()}/cmdline", "rb") as f:
                program = f.read().split(b"\0")[0]
            check(program.endswith(b"/libexec/dorvanex/dorvanex"), f"the process runs {program!r}")
            pane.signal(signal.SIGTERM)
            check(pane.wait_exit() == 128 + signal.SIGTERM, "the exit status is not the game's")
        check(os.path.exists(installed.own_map("lanterns")), "no map in the player's folder for lanterns")
        check(not os.path.exists(installed.own_map("mapone")), "a folder for a map that was not played")


@case
def a_players_own_map():
    # A map file of the player's own keeps its high score in that very file,
    # whatever its name; nothing else lands beside it.
    with Installed() as installed:
        mine = os.path.join(installed.start, "warrens.map")
        shutil.copy2(os.path.join(ARGS.maps, "mapone.map"), mine)
        with installed.pane("warrens.map") as pane:
            play_to_75_by_zoe(pane)
        check(os.listdir(installed.start) == ["warrens.map"], f"the start folder holds {os.listdir(installed.start)}")
        check_75_by_zoe(mine)
        check(not os.path.exists(installed.own_map("mapone")), "a folder for a shipped map that was not played")


@case
def a_game_that_cannot_start():
    # The launcher's own failure, told and ended with 1, with no terminal.
    with Installed() as installed:
        game = os.path.join(installed.root, "prefix", "libexec", "dorvanex", "dorvanex")
        os.chmod(game, 0o644)
        env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
        env["HOME"] = installed.home
        run = subprocess.run([os.path.join(installed.bin, "dorvanex"), "mapone"], env=env, cwd=installed.start,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        said = f"dorvanex: cannot start the game {game}: Permission denied\n".encode()
        check(run.returncode == 1 and run.stderr == said, f"ended with {run.returncode}: {run.stderr!r}")


def made_locale(folder, language, charset):
    """A locale of the character set, made into folder for LOCPATH; its name,
    or None where localedef cannot make it."""
    name = f"{language}.{charset}"
    try:
        subprocess.run(["localedef", "-c", "-i", language, "-f", charset, os.path.join(folder, name)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return name if os.path.exists(os.path.join(folder, name, "LC_CTYPE")) else None


@case
def list_in_the_locales_set():
    # --list shows a map's name as the game's screen would in the locale:
    # glyphs in UTF-8, elsewhere the set's own characters and "?" for the
    # lines. Each glyph takes one column, so the score column stays put.
    with Installed() as installed:
        shipped = os.path.join(installed.root, "prefix", "share", "dorvanex", "maps", "mapone.map")
        with open(shipped, "rb") as f:
            record = f.read()
        old = b"THE COPPER WARRENS"
        check(record.count(old) == 1, "the sample map's name is not where it was")
        # 0x90 is E-acute on the game's screen, 0xC9 0xCD 0xBB a double line's
        # top: left corner, line, right corner.
        with open(shipped, "wb") as f:
            f.write(record.replace(old, b"CAF\x90 \xc9\xcd\xbb WARRENS".ljust(len(old))))
        locales = os.path.join(installed.root, "locales")
        os.makedirs(locales)
        latin1 = made_locale(locales, "en_US", "ISO-8859-1")
        cases = [("C.UTF-8", "CAF\u00c9 \u2554\u2550\u2557 WARRENS".encode()), ("C", b"CAF? ??? WARRENS")]
        if latin1:
            cases.append((latin1, b"CAF\xc9 ??? WARRENS"))
        else:
            print("ISO-8859-1 not checked: localedef cannot make it")
        for locale, name in cases:
            env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME", "LANG", "LC_CTYPE")}
            env.update(HOME=installed.home, LC_ALL=locale, LOCPATH=locales)
            run = subprocess.run([os.path.join(installed.bin, "dorvanex-play"), "--list"], env=env,
                                 capture_output=True, timeout=30)
            check(run.returncode == 0, f"{locale}: --list ended with {run.returncode}: {run.stderr!r}")
            lines = [line for line in run.stdout.split(b"\n") if line.startswith(b"mapone ")]
            expected = b"mapone    " + name + b" " * (32 - 16) + b"         0"
            check(lines == [expected], f"{locale}: the line for mapone is {lines!r}, not {expected!r}")




def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--maps", required=True)

    def setup(args):
        global ARGS
        ARGS = args
    return case_main(parser, setup)


if __name__ == "__main__":
    sys.exit(main())
