#!/usr/bin/env python3
"""End-to-end tests of the terminal platform, through the probe program.

    terminal_e2e.py --probe PATH CASE
"""

import argparse
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit", "python"))
from tmux_harness import Pane, case, case_main, check  # noqa: E402

PROBE = None
TITLE = "DORVANEX TERMINAL PROBE"
CORNER = "BOTTOM-RIGHT>"


def probe_pane(*args, **kwargs):
    return Pane([PROBE] + list(args), **kwargs)


def wait_ready(pane):
    pane.wait_for(lambda: pane.row(1) == TITLE and pane.row(25).endswith(CORNER), what="the probe's screen")


def wait_key(pane, n, expected):
    """Waits for the n-th key's log line and checks its key text."""
    row = 4 + (n - 1) % 20
    prefix = f"K{n} "
    line = pane.wait_for_row(row, lambda r: r.startswith(prefix), what=f"key {n} ({expected})")
    check(line == prefix + expected, f"key {n}: expected {prefix + expected!r}, the probe got {line!r}")


def check_given_back(pane, cursor=None):
    """The terminal after an end: modes as found, cursor mark visible, keypad
    mode off, normal screen, and the cursor where the program left it."""
    before = pane.modes_before()
    after = pane.wait_for(pane.modes_after, what="the modes after the end")
    check(after == before, f"terminal modes changed:\n before {before}\n after  {after}")
    check(pane.cursor_visible(), "the cursor mark is hidden after the end")
    check(pane.keypad_modes() == ("0", "0"), f"keypad modes left on: {pane.keypad_modes()}")
    check(not pane.alternate_screen(), "the alternate screen is on")
    if cursor is not None:
        check(pane.cursor() == cursor, f"cursor at {pane.cursor()} after the end, expected {cursor}")


# -- cases ---------------------------------------------------------------------


@case
def no_terminal():
    # A new session has no controlling terminal at all.
    result = subprocess.run([PROBE], start_new_session=True, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=30)
    check(result.returncode == 1, f"exit status {result.returncode}, expected 1")
    lines = result.stderr.splitlines()
    check(len(lines) == 1 and "no terminal" in lines[0], f"standard error: {result.stderr!r}")
    check(result.stdout == "", f"standard output: {result.stdout!r}")


@case
def screen_80x25():
    with probe_pane() as pane:
        wait_ready(pane)
        lines = pane.lines()
        check(lines[24] == " " * 67 + CORNER, f"row 25: {lines[24]!r}")
        check(all(line == "" for line in lines[2:24]), "rows 3-24 are not blank")
        check(not pane.cursor_visible(), "the cursor mark shows while the program runs")
        check(not pane.alternate_screen(), "the program switched to the alternate screen")
        check(pane.keypad_modes()[0] == "1", "keypad transmit mode is not on")


@case
def screen_larger():
    # Whatever the terminal showed before is cleared around the screen.
    junk = "i=0; while [ $i -lt 30 ]; do printf 'JUNK%.0s' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25; echo; i=$((i+1)); done"
    with probe_pane(width=100, height=30, before=junk) as pane:
        wait_ready(pane)
        lines = pane.lines()
        check(lines[24] == " " * 67 + CORNER, f"row 25: {lines[24]!r}")
        check("JUNK" not in pane.text(), "text from before the start is still on the screen")
        pane.send_keys("a")
        wait_key(pane, 1, "61")
        pane.send_keys("q")
        check(pane.wait_exit() == 0, "exit status")
        check_given_back(pane, cursor=(16, 1))


KEYS = [
    (["a"], "61"),
    (["Up"], "00 48"),
    (["M-x"], "00 2D"),
    (["F1"], "00 3B"),
    (["F5"], "00 3F"),
    (["F10"], "00 44"),
    (["F11"], "00 85"),
    (["F12"], "00 86"),
    (["S-F1"], "00 54"),
    (["C-F2"], "00 5F"),
    (["M-F3"], "00 6A"),
    (["C-Left"], "00 73"),
    (["C-Right"], "00 74"),
    (["C-PageUp"], "00 84"),
    (["BTab"], "00 0F"),
    (["Home"], "00 47"),
    (["End"], "00 4F"),
    (["PageDown"], "00 51"),
    (["IC"], "00 52"),
    (["DC"], "00 53"),
    (["Enter"], "0D"),
    (["BSpace"], "08"),
    (["C-Up"], "-"),
    (["M-5"], "00 7C"),
    (["Escape"], "1B"),
]


def keys(term):
    with probe_pane(term=term) as pane:
        wait_ready(pane)
        n = 0
        for names, expected in KEYS:
            n += 1
            pane.send_keys(*names)
            wait_key(pane, n, expected)
        n += 1
        pane.send_text("é")
        wait_key(pane, n, "82")
        n += 1
        pane.send_bytes(b"\xe2\x82\xac")  # the euro sign: no byte for it
        wait_key(pane, n, "-")


@case
def keys_tmux():
    keys("tmux-256color")


@case
def keys_screen():
    keys("screen")


@case
def escape_bytes_stay_glyphs():
    # A title change, the alternate screen and a bell, as raw bytes in the
    # displayed text.
    hostile = b"\x1b]2;HACKED\x07\x1b[?1049h\x1b]0;HACKED\x1b\\\x9b?1049h"
    with probe_pane("--show", hostile.hex()) as pane:
        wait_ready(pane)
        shown = pane.row(2)
        check(shown == "←]2;HACKED•←[?1049h←]0;HACKED←\\¢?1049h", f"row 2 shows {shown!r}")
        check(pane.title() == "e2e-title", f"the pane title became {pane.title()!r}")
        check(not pane.alternate_screen(), "the alternate screen was switched on")
        # The harness itself sees a title change when one is sent.
        pane.write_to_terminal(b"\x1b]2;CHANGED\x07")
        pane.wait_for(lambda: pane.title() == "CHANGED", what="the harness's own title change")


@case
def end_normal():
    with probe_pane() as pane:
        wait_ready(pane)
        pane.send_keys("q")
        check(pane.wait_exit() == 0, "exit status")
        check_given_back(pane, cursor=(16, 1))
        check(pane.row(15) == "BYE", f"row 15: {pane.row(15)!r}")
        check(pane.row(1) == TITLE, "the screen was not left as it was")


@case
def end_failure():
    with probe_pane() as pane:
        wait_ready(pane)
        pane.send_keys("f")
        pane.wait_for_text("Hit any key to return to system")
        text = pane.text()
        check("Illegal function call in line 0 of module DORVANEX at address " in text, f"no report in:\n{text}")
        check(not pane.exited(), "the program ended without waiting for a key")
        check(pane.press_until_exit("z") == 0, "exit status")
        check_given_back(pane)


@case
def end_failure_redirected():
    # Standard output to a file: the report goes there, no key is asked for.
    pane = Pane(["sh", "-c", 'exec "$0" > report.txt', PROBE])
    pane.cwd = pane.dir
    with pane:
        wait_ready(pane)
        pane.send_keys("f")
        check(pane.wait_exit() == 0, "exit status")
        with open(os.path.join(pane.dir, "report.txt"), "rb") as f:
            content = f.read()
        check(content.startswith(b"\r\nIllegal function call in line 0 of module DORVANEX at address "),
              f"report file: {content!r}")
        check(b"Hit any key" not in content and "Hit any key" not in pane.text(), "a key was asked for")
        check_given_back(pane)


def ends_as_a_break(press):
    with probe_pane() as pane:
        wait_ready(pane)
        press(pane)
        pane.wait_for_text("Hit any key to return to system")
        check("*Break*" in pane.text(), "no *Break*")
        check(pane.press_until_exit("z") == 0, "exit status")
        check_given_back(pane)


@case
def end_break_key():
    ends_as_a_break(lambda pane: pane.send_bytes(b"\x1c"))  # Ctrl+\


@case
def end_sigint():
    ends_as_a_break(lambda pane: pane.signal(signal.SIGINT))


@case
def end_sigterm():
    with probe_pane() as pane:
        wait_ready(pane)
        pane.send_keys("i")  # the cursor mark on, so that it must be put back
        wait_key(pane, 1, "69")
        pane.signal(signal.SIGTERM)
        status = pane.wait_exit()
        check(status == 128 + signal.SIGTERM, f"exit status {status}")
        check("Hit any key" not in pane.text(), "a key was asked for")
        check_given_back(pane)


def crash(key, expected_signal):
    with probe_pane() as pane:
        wait_ready(pane)
        pane.send_keys(key)
        status = pane.wait_exit()
        check(status == 128 + expected_signal, f"exit status {status}, expected death by signal {expected_signal}")
        check_given_back(pane)


@case
def end_crash_abort():
    crash("A", signal.SIGABRT)


@case
def end_crash_segv():
    crash("S", signal.SIGSEGV)


@case
def end_uncaught_exception():
    crash("T", signal.SIGABRT)


@case
def end_exit():
    with probe_pane() as pane:
        wait_ready(pane)
        pane.send_keys("X")
        check(pane.wait_exit() == 3, "exit status")
        check_given_back(pane)


@case
def stop_and_continue():
    with probe_pane() as pane:
        wait_ready(pane)
        before = pane.modes_before()
        pid = pane.pid()
        raw = pane.modes_now()
        check(raw != before, "the program did not change the terminal's modes")
        os.kill(pid, signal.SIGTSTP)
        pane.wait_stopped(pid)
        check(pane.modes_now() == before, "the modes were not given back before stopping")
        check(pane.cursor_visible(), "the cursor mark is hidden while stopped")
        check(pane.keypad_modes() == ("0", "0"), "keypad mode left on while stopped")
        pane.write_to_terminal(b"\x1b[1;1HGARBAGE WHILE STOPPED")
        pane.wait_for_row(1, lambda r: r.startswith("GARBAGE"))
        os.kill(pid, signal.SIGCONT)
        pane.wait_running(pid)
        wait_ready(pane)  # drawn again
        check(pane.modes_now() == raw, "the modes were not taken again")
        check(not pane.cursor_visible(), "the cursor mark shows after continuing")
        pane.send_keys("a")
        wait_key(pane, 1, "61")
        pane.send_keys("q")
        check(pane.wait_exit() == 0, "exit status")
        check_given_back(pane, cursor=(16, 1))


@case
def cursor_mark():
    with probe_pane() as pane:
        wait_ready(pane)
        check(not pane.cursor_visible(), "hidden at the start")
        pane.send_keys("i")
        wait_key(pane, 1, "69")
        pane.wait_for(pane.cursor_visible, what="the thin cursor mark")
        check(pane.cursor() == (4, 6), f"the cursor stands at {pane.cursor()}")  # after "K1 69"
        pane.send_keys("i")
        wait_key(pane, 2, "69")
        check(pane.cursor_visible(), "the block cursor mark")
        pane.send_keys("i")
        wait_key(pane, 3, "69")
        pane.wait_for(lambda: not pane.cursor_visible(), what="the mark hidden again")


@case
def small_then_resized():
    with probe_pane(width=70, height=20) as pane:
        pane.wait_for_text("needs a terminal of at least 80 x 25")
        check("70 x 20" in pane.text(), "the notice does not say the size")
        pane.send_keys("x")  # kept while the program holds
        pane.resize(100, 24)
        pane.wait_for_text("100 x 24")
        pane.resize(80, 25)
        wait_ready(pane)
        wait_key(pane, 1, "78")
        check("needs a terminal" not in pane.text(), "the notice is still on the screen")
        pane.send_keys("q")
        check(pane.wait_exit() == 0, "exit status")
        check_given_back(pane, cursor=(16, 1))


@case
def small_then_sigterm():
    with probe_pane(width=60, height=20) as pane:
        pane.wait_for_text("needs a terminal")
        pane.signal(signal.SIGTERM)
        status = pane.wait_exit()
        check(status == 128 + signal.SIGTERM, f"exit status {status}")
        check_given_back(pane)




def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)

    def setup(args):
        global PROBE
        PROBE = os.path.abspath(args.probe)
    return case_main(parser, setup)


if __name__ == "__main__":
    sys.exit(main())
