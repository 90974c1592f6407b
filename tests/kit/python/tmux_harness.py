"""Drives a program in a real terminal: a tmux pane on a private server.

A test starts a command in a pane of a given size, types keys, and waits
for screen states by polling the pane until a deadline; nothing waits for a
fixed time. The command runs inside a small shell wrapper that records the
terminal's modes (stty -g) just before the program starts and just after it
ends, and its exit status, then leaves the pane as the program left it
(pane_runner.py). The program runs in a process group of its own in the
foreground, as under a job-control shell, so SIGTSTP stops it.

    @case
    def menu_then_exit():
        with Pane(["./prog"], width=80, height=25) as pane:
            pane.wait_for_text("MENU")
            pane.send_keys("7", "Enter")
            check(pane.wait_exit() == 0, "exit status")
            check(pane.modes_after() == pane.modes_before(), "terminal modes changed")

    sys.exit(case_main(argparse.ArgumentParser()))   # script.py CASE, or --list

A script's cases are the functions marked @case; the build runs each as a
test of its own, by the names `script.py --list` prints.

A pane that cannot be had (no tmux, no pseudo-terminals, no terminfo entry
for the pane's terminal type) ends the test script with SKIPPED and the
reason, never with a failure.
"""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

SKIPPED = 77
DEFAULT_TIMEOUT = 15.0
POLL_INTERVAL = 0.02


class TestFailure(Exception):
    pass


def skip(reason):
    print(f"{reason}: end-to-end test skipped")
    sys.exit(SKIPPED)


def skip_without_tmux():
    if shutil.which("tmux") is None:
        skip("tmux not found")


def skip_without_terminal(term):
    """Skips unless a pane of terminal type term can be had: a pseudo-terminal
    for it, and its terminfo entry for the program inside."""
    try:
        controller, terminal = os.openpty()
    except OSError as error:
        skip(f"no pseudo-terminal ({error.strerror})")
    os.close(controller)
    os.close(terminal)
    # infocmp reads the entry as the terminal library does; without it the
    # entry is taken to be there.
    if shutil.which("infocmp") is not None:
        found = subprocess.run(["infocmp", term], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if found.returncode != 0:
            skip(f"no terminfo entry for {term!r}")


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def poll(predicate, timeout=DEFAULT_TIMEOUT, what="a condition"):
    """Calls predicate until it returns a true value, or fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TestFailure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


# The VT100 line-drawing letters and what a terminal draws for them.
LINE_DRAWING = str.maketrans({"j": "┘", "k": "┐", "l": "┌", "m": "└", "n": "┼", "q": "─", "t": "├", "u": "┤",
                              "v": "┴", "w": "┬", "x": "│", "a": "▒", "0": "█", "`": "◆", "f": "°", "g": "±",
                              "~": "·", ",": "←", "+": "→", "-": "↑", ".": "↓"})

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pane_runner.py")


class Pane:
    def __init__(self, command, width=80, height=25, term="tmux-256color", env=None, before="", cwd=None):
        """command: the argument list to run. before: shell lines run in the
        pane before it (output from them is on the screen when it starts)."""
        skip_without_tmux()
        skip_without_terminal((env or {}).get("TERM", term))
        self.command = list(command)
        self.width = width
        self.height = height
        self.term = term
        self.env = dict(env or {})
        self.before = before
        self.cwd = cwd
        self.dir = tempfile.mkdtemp(prefix="e2e-")
        self.socket = f"e2e-{os.getpid()}-{uuid.uuid4().hex[:8]}"
        self.target = "e2e"
        self._started = False

    # -- life cycle --------------------------------------------------------

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as f:
            f.write(f"set -g default-terminal {self.term}\n")
            f.write("set -g status off\n")
            f.write("set -g remain-on-exit off\n")
        env = dict(os.environ)
        env.setdefault("LANG", "C.UTF-8")
        env.pop("TMUX", None)
        shell_command = " ".join(
            shlex.quote(a) for a in [sys.executable, RUNNER, self.dir, self.before] + self.command)
        args = ["new-session", "-d", "-x", str(self.width), "-y", str(self.height), "-s", self.target]
        for key, value in self.env.items():
            args += ["-e", f"{key}={value}"]
        if self.cwd:
            args += ["-c", self.cwd]
        args.append(shell_command)
        subprocess.run(["tmux", "-u", "-L", self.socket, "-f", config] + args, check=True, env=env)
        self._started = True
        self.tmux("select-pane", "-t", self.target, "-T", "e2e-title")

    def close(self):
        if self._started:
            subprocess.run(["tmux", "-L", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self._started = False
        shutil.rmtree(self.dir, ignore_errors=True)

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-L", self.socket] + list(args), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise TestFailure(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    # -- input -------------------------------------------------------------

    def send_keys(self, *keys):
        """tmux key names (Up, F1, M-x, C-Left, Enter) or plain characters."""
        self.tmux("send-keys", "-t", self.target, *keys)

    def send_text(self, text):
        self.tmux("send-keys", "-t", self.target, "-l", text)

    def send_bytes(self, data):
        self.tmux("send-keys", "-t", self.target, "-H", *[f"{b:02x}" for b in data])

    def resize(self, width, height):
        self.tmux("resize-window", "-t", self.target, "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    def write_to_terminal(self, data):
        """Bytes straight to the terminal's screen, as another program's output."""
        with open(self.tty(), "wb", buffering=0) as f:
            f.write(data)

    # -- what the pane shows -----------------------------------------------

    def lines(self):
        """The pane's rows, trailing blanks removed."""
        out = self.tmux("capture-pane", "-p", "-t", self.target)
        rows = out.split("\n")[: self.height]
        return [r.rstrip() for r in rows] + [""] * (self.height - len(rows))

    def row(self, n):
        """Row n, counted from 1."""
        return self.lines()[n - 1]

    def drawn_lines(self):
        """The pane's rows as it draws them: cells of the line-drawing set,
        which capture-pane gives as their letters between shift-out and
        shift-in, as the characters they draw."""
        out = self.tmux("capture-pane", "-p", "-e", "-t", self.target)
        out = re.sub(r"\x1b\[[0-9;:]*m", "", out)
        drawn = re.sub("\x0e([^\x0f]*)\x0f?", lambda m: m.group(1).translate(LINE_DRAWING), out)
        rows = drawn.split("\n")[: self.height]
        return [r.rstrip() for r in rows] + [""] * (self.height - len(rows))

    def text(self):
        return "\n".join(self.lines())

    def info(self, name):
        return self.tmux("display-message", "-p", "-t", self.target, "#{" + name + "}").strip()

    def cursor(self):
        """(row, column), counted from 1."""
        return int(self.info("cursor_y")) + 1, int(self.info("cursor_x")) + 1

    def cursor_visible(self):
        return self.info("cursor_flag") == "1"

    def keypad_modes(self):
        """Application cursor keys and application keypad, as flags."""
        return self.info("keypad_cursor_flag"), self.info("keypad_flag")

    def alternate_screen(self):
        return self.info("alternate_on") == "1"

    def title(self):
        return self.info("pane_title")

    def tty(self):
        return self.info("pane_tty")

    def modes_now(self):
        result = subprocess.run(["stty", "-g", "-F", self.tty()], stdout=subprocess.PIPE, text=True, check=True)
        return result.stdout.strip()

    def wait_for(self, predicate, timeout=DEFAULT_TIMEOUT, what="a screen state"):
        try:
            return poll(predicate, timeout, what)
        except TestFailure as failure:
            raise TestFailure(f"{failure}\n--- the pane shows:\n{self.text()}\n---") from None

    def wait_for_text(self, text, timeout=DEFAULT_TIMEOUT):
        return self.wait_for(lambda: text in self.text(), timeout, repr(text))

    def wait_for_row(self, n, predicate, timeout=DEFAULT_TIMEOUT, what=None):
        """Row n (from 1) once predicate holds for it."""
        def matching():
            row = self.row(n)
            return row if predicate(row) else None
        return self.wait_for(matching, timeout, what or f"row {n}")

    # -- the program ---------------------------------------------------------

    def _read(self, name):
        try:
            with open(os.path.join(self.dir, name)) as f:
                return f.read().strip()
        except FileNotFoundError:
            return None

    def modes_before(self):
        return self.wait_for(lambda: self._read("modes.before"), what="the modes before the start")

    def modes_after(self):
        return self._read("modes.after")

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The program's exit status (128 + n after death by signal n)."""
        return int(self.wait_for(lambda: self._read("status"), timeout, "the program to end"))

    def press_until_exit(self, *keys, timeout=DEFAULT_TIMEOUT):
        """Presses the keys again and again until the program ends, for a key
        prompt that first discards what was typed during a pause; returns the
        exit status."""
        deadline = time.monotonic() + timeout
        while not self.exited():
            if time.monotonic() >= deadline:
                raise TestFailure(f"the program did not end on {keys}\n--- the pane shows:\n{self.text()}\n---")
            self.send_keys(*keys)
            try:
                poll(self.exited, 0.25, "the end")
            except TestFailure:
                pass
        return self.wait_exit()

    def exited(self):
        return self._read("status") is not None

    def pid(self, timeout=DEFAULT_TIMEOUT):
        """The program's process."""
        return int(self.wait_for(lambda: self._read("pid"), timeout, "the program's process"))

    def process_state(self, pid):
        try:
            with open(f"/proc/{pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return None

    def signal(self, signum):
        os.kill(self.pid(), signum)

    def wait_stopped(self, pid, timeout=DEFAULT_TIMEOUT):
        poll(lambda: self.process_state(pid) == "T", timeout, "the program to stop")

    def wait_running(self, pid, timeout=DEFAULT_TIMEOUT):
        poll(lambda: self.process_state(pid) in ("S", "R"), timeout, "the program to run again")


# The cases of the running script, in the order they are defined: the one
# list of them, which the build asks for with --list.
CASES = {}


def case(function):
    """Declares function a case of the script, run by its name."""
    if function.__name__ in CASES:
        raise ValueError(f"two cases named {function.__name__!r}")
    CASES[function.__name__] = function
    return function


def run_cases(cases, argv=None):
    """Runs the case named on the command line: exit 0 passed, 1 failed,
    SKIPPED when a pane cannot be had."""
    argv = sys.argv[1:] if argv is None else argv
    name = argv[-1] if argv else ""
    if name not in cases:
        print(f"unknown case {name!r}; cases: {', '.join(sorted(cases))}")
        return 2
    try:
        cases[name]()
    except TestFailure as failure:
        print(f"FAILED {name}: {failure}")
        return 1
    print(f"passed {name}")
    return 0


def case_main(parser, setup=None, argv=None):
    """A script's main: `--list` alone prints its cases, one a line;
    otherwise parser's options and a case's name, given to setup before the
    case runs."""
    argv = sys.argv[1:] if argv is None else argv
    if argv == ["--list"]:
        for name in CASES:
            print(name)
        return 0
    parser.add_argument("case")
    args = parser.parse_args(argv)
    if setup is not None:
        setup(args)
    return run_cases(CASES, [args.case])


__all__ = ["Pane", "TestFailure", "case", "case_main", "check", "poll", "run_cases", "skip", "skip_without_tmux",
           "skip_without_terminal", "SKIPPED", "signal"]
