"""The runs: the game and the curses reference in tmux panes of 80 x 25,
each in a temporary working folder, and the game's start on a
pseudo-terminal of its own. Each run returns its raw measurements as a dict
of plain values, which the figures are made from (figures.py).
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import threading
import time

from tmux_harness import Pane, TestFailure

from . import recorder

PROMPT_ROW = "?>?"
CREDITS_LAST = "PRESS ANY KEY TO RETURN TO MAIN MENU"
TICK = 0.120
TERM = "tmux-256color"

# Row 8 is wall all along, so the chaser's step towards row 2 is always
# blocked and it follows the player's column in row 9: with both on column
# 2 at the start, each of the player's moves is followed by one of the
# chaser's. The dots of row 9 stay, so the game is never won.
# The same map as the browser build's cost run plays (web/test/web_costs.js),
# so the two can be compared.
with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "cost_run.txt")) as f:
    PLAY_MAP = f.read()
# d from column 2 to 29, a back to 2.
PLAY_KEYS = "d" * 27 + "a" * 27
# Keys sent at once before the one-per-tick feed: the ticks take a little
# longer than TICK, so the queue grows by less than one key in a window.
FEED_AHEAD = 4


def cpu_times(pid):
    """(utime+stime in seconds, time on a CPU in seconds)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    with open(f"/proc/{pid}/schedstat") as f:
        ran = int(f.read().split()[0])
    return ticks / os.sysconf("SC_CLK_TCK"), ran / 1e9


def vm_hwm_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise TestFailure("no VmHWM")


def measure_cpu(pid, window):
    """CPU % of one core over the window: (from stat, from schedstat)."""
    wall0 = time.monotonic()
    stat0, sched0 = cpu_times(pid)
    time.sleep(window)
    stat1, sched1 = cpu_times(pid)
    wall = time.monotonic() - wall0
    return 100 * (stat1 - stat0) / wall, 100 * (sched1 - sched0) / wall


def build_map(build, folder, source_text=None):
    target = os.path.join(folder, "mapone.map")
    if source_text is None:
        shutil.copyfile(os.path.join(build, "mapone.map"), target)
        return
    source = os.path.join(folder, "map.txt")
    with open(source, "w") as f:
        f.write(source_text)
    # The play map's row 9 cannot be reached by the player, on purpose: the
    # map tool is told to write it all the same, and its warning left out.
    made = subprocess.run([os.path.join(build, "dorvanex-map"), "build", "--force", source, "-o", target],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if made.returncode != 0:
        raise TestFailure(f"the map tool failed: {made.stderr.strip()}")


def game_pane(build, source_text=None):
    pane = Pane([os.path.join(build, "dorvanex")], width=80, height=25, term=TERM)
    try:
        build_map(build, pane.dir, source_text)
    except BaseException:
        pane.close()  # its folder
        raise
    pane.cwd = pane.dir
    return pane


def wait_menu(pane):
    pane.wait_for_row(15, lambda r: r == PROMPT_ROW, what="the menu's prompt")


def end_game(pane, pid):
    os.kill(pid, signal.SIGTERM)
    pane.wait_exit()


def parse_strace_summary(text):
    """strace -c's table: {name: [calls, errors]}."""
    counts = {}
    for line in text.splitlines():
        fields = line.split()
        # % time, seconds, usecs/call, calls, [errors,] name
        if len(fields) not in (5, 6) or not fields[3].isdigit() or fields[-1] == "total":
            continue
        counts[fields[-1]] = [int(fields[3]), int(fields[4]) if len(fields) == 6 else 0]
    return counts


def count_syscalls(pid, window, folder):
    """System calls of the process over the window, by name: {name: [calls,
    errors]}; None when strace is missing or cannot attach."""
    if shutil.which("strace") is None:
        return None
    out = os.path.join(folder, "strace.txt")
    tracer = subprocess.Popen(["strace", "-c", "-f", "-o", out, "-p", str(pid)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(window)
    tracer.send_signal(signal.SIGINT)
    try:
        tracer.wait(10)
    except subprocess.TimeoutExpired:
        tracer.kill()
        tracer.wait()
        return None
    try:
        with open(out) as f:
            counts = parse_strace_summary(f.read())
    except FileNotFoundError:
        return None
    return counts or None


def start_feeding(pane):
    """One key per tick, with a few queued ahead: a key is always waiting,
    and one arrives in every tick (the schedule keeps to the tick, so the
    pace holds however long a send takes)."""
    stop = threading.Event()
    sent = []  # when each key of the one-per-tick feed went

    def feed():
        pane.send_text(PLAY_KEYS[:FEED_AHEAD])
        k = FEED_AHEAD
        start = time.monotonic()
        while not stop.is_set():
            pane.send_text(PLAY_KEYS[k % len(PLAY_KEYS)])
            sent.append(time.monotonic())
            k += 1
            stop.wait(max(0.0, start + (k - FEED_AHEAD) * TICK - time.monotonic()))

    feeder = threading.Thread(target=feed, daemon=True)
    feeder.start()

    def halt():
        stop.set()
        feeder.join()
        return sent
    return halt


def ticks_in(chunks, begin, end):
    """The output bursts (ticks) between begin and end; fails when the
    pieces stood still (in both programs every tick moves something)."""
    groups = [g for g in recorder.bursts(chunks) if begin <= g[0] < end]
    if len(groups) < 2:
        raise TestFailure("no ticks were seen on the terminal")
    if len(groups) < 0.9 * (end - begin) / TICK:
        raise TestFailure(f"{len(groups)} ticks with output in {end - begin:.1f} s: the pieces stood still")
    return groups


def measure_play(pane, pid, window, log, check):
    """With keys coming: CPU over one window, system calls over a second;
    bytes and ticks from the terminal's output. check() fails when the
    program stopped playing."""
    halt = start_feeding(pane)
    try:
        time.sleep(1.0)  # past the first full draw
        begin = time.monotonic()
        stat_cpu, sched_cpu = measure_cpu(pid, window)
        end = time.monotonic()
        traced_begin = time.monotonic()
        calls = count_syscalls(pid, window, pane.dir)
        traced_end = time.monotonic()
        check()
    finally:
        sent = halt()
    hwm = vm_hwm_kib(pid)
    chunks = recorder.stop(pane, log)
    groups = ticks_in(chunks, begin, end)
    total = sum(g[2] for g in groups)
    period = (groups[-1][0] - groups[0][0]) / (len(groups) - 1)
    result = {
        "play_cpu_stat": stat_cpu,
        "play_cpu_sched": sched_cpu,
        # CPU seconds over the window, shared out over its ticks, in µs.
        "tick_cpu_sched_us": 1e6 * sched_cpu / 100 * (end - begin) / len(groups),
        "tick_bytes": total / len(groups),
        "tick_period_ms": 1000 * period,
        "ticks": len(groups),
        "hwm_kib": hwm,
        "calls": None,
        "tick_keys": None,
    }
    if calls is not None:
        traced = len(ticks_in(chunks, traced_begin, traced_end))
        result["calls"] = {name: [n / traced, e / traced] for name, (n, e) in calls.items()}
        # The ticks run a little longer than the feed's period: a few ticks
        # see a second key arrive.
        result["tick_keys"] = sum(traced_begin <= t < traced_end for t in sent) / traced
    return result


def check_still_playing(pane):
    text = pane.text()
    if "YOU HAVE" in text or "C" not in pane.row(2) or "G" not in pane.row(9):
        raise TestFailure("the game did not last the window:\n" + text)


def play_run(build, window):
    """One game at difficulty 5: CPU, bytes and system calls per tick with a
    key in every tick, system calls per tick with none, VmHWM."""
    with game_pane(build, PLAY_MAP) as pane:
        pid = pane.pid()
        wait_menu(pane)
        log = os.path.join(pane.dir, "play.log")
        recorder.start(pane, log)
        pane.send_text("5")
        pane.send_keys("Enter")
        pane.wait_for_row(1, lambda r: r.startswith("#####"), what="the maze")
        result = measure_play(pane, pid, window, log, lambda: check_still_playing(pane))
        # No keys: the player stands, the chaser comes to a stop under it,
        # and the ticks go on with nothing to draw.
        time.sleep(0.5)
        idle = count_syscalls(pid, window, pane.dir)
        check_still_playing(pane)
        end_game(pane, pid)
    result["idle_calls"] = None
    if idle is not None:
        ticks = window / (result["tick_period_ms"] / 1000)
        result["idle_calls"] = {name: [n / ticks, e / ticks] for name, (n, e) in idle.items()}
    return result


def reference_run(reference, window):
    """The curses reference, measured as the game is in play."""
    with Pane([reference], width=80, height=25, term=TERM) as pane:
        pid = pane.pid()
        pane.wait_for_row(2, lambda r: "C" in r, what="the letters")
        log = os.path.join(pane.dir, "reference.log")
        recorder.start(pane, log)
        time.sleep(0.3)

        def still_moving():
            if "C" not in pane.row(2) or "G" not in pane.row(9):
                raise TestFailure("the reference stopped:\n" + pane.text())
        result = measure_play(pane, pid, window, log, still_moving)
        end_game(pane, pid)
    return result


def waits_run(build, window):
    """CPU at the menu prompt and in the credits' key wait; the menu redraw."""
    with game_pane(build) as pane:
        pid = pane.pid()
        wait_menu(pane)
        time.sleep(0.5)
        menu = measure_cpu(pid, window)

        pane.send_text("6")
        pane.send_keys("Enter")
        pane.wait_for_row(23, lambda r: r == CREDITS_LAST, what="the credits")
        time.sleep(0.5)
        credits = measure_cpu(pid, window)

        log = os.path.join(pane.dir, "menu.log")
        recorder.start(pane, log)
        time.sleep(0.2)
        sent = time.monotonic()
        pane.send_text("x")
        wait_menu(pane)
        time.sleep(0.3)
        chunks = recorder.stop(pane, log)
        pane.send_text("7")
        pane.send_keys("Enter")
        pane.wait_exit()
    return {
        "menu_cpu_stat": menu[0],
        "menu_cpu_sched": menu[1],
        "credits_cpu_stat": credits[0],
        "credits_cpu_sched": credits[1],
        "menu_redraw_bytes": sum(len(d) for t, d in chunks if t >= sent),
    }


def start_run(build):
    """Exec to the first whole menu on a pseudo-terminal of 80 x 25:
    {"ms", "bytes"}."""
    folder = tempfile.mkdtemp(prefix="costs-start-")
    try:
        build_map(build, folder)
        stamp_read, stamp_write = os.pipe()
        env = dict(os.environ, TERM=TERM, LANG=os.environ.get("LANG", "C.UTF-8"))
        env.pop("TMUX", None)
        game = os.path.join(build, "dorvanex")
        pid, master = pty.fork()
        if pid == 0:
            try:
                os.close(stamp_read)
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                os.chdir(folder)
                os.write(stamp_write, struct.pack("<Q", time.monotonic_ns()))
                os.close(stamp_write)
                os.execve(game, [game], env)
            finally:
                os._exit(127)
        os.close(stamp_write)
        output = b""
        menu_at = None
        while menu_at is None:
            ready, _, _ = select.select([master], [], [], 10)
            if not ready:
                raise TestFailure("no menu within 10 s")
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""
            now = time.monotonic_ns()
            if not data:
                raise TestFailure("the game ended before its menu")
            output += data
            exit_at = output.find(b"7>EXIT")
            if exit_at >= 0 and output.find(b"?>?", exit_at) >= 0:
                menu_at = now
        with os.fdopen(stamp_read, "rb") as f:
            (exec_at,) = struct.unpack("<Q", f.read(8))
        os.write(master, b"7\r")
        while True:
            try:
                if not os.read(master, 65536):
                    break
            except OSError:
                break
        os.waitpid(pid, 0)
        os.close(master)
        return {"ms": (menu_at - exec_at) / 1e6, "bytes": len(output)}
    finally:
        shutil.rmtree(folder, ignore_errors=True)
