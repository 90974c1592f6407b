"""What the real game costs on a real terminal: CPU, bytes, system calls,
start time, memory; in play side by side with a curses program.

    bench/terminal-costs [--build DIR] [--reference PROGRAM] [--window SECONDS]
                         [--runs N] [--starts N] [--play-only] [--smoke]
                         [--json] [--check]
    bench/terminal-costs --from FILE [--readme] [--json] [--check]

Runs DIR/dorvanex (default build/) in tmux panes of 80 x 25, each in a
temporary working folder, and prints a report; every figure is the median
of the runs with the spread (min-max) beside it. --json prints the
measurement itself instead, every run's raw figures, which --from reads
back: --readme makes the README's "What it costs" table of it. --check
ends with status 1, naming each, when a figure misses its target (or was
not measured). --smoke is a short run (a window of 1 s, 1 run, 3 starts,
about 15 s) that checks the measuring works, every figure there and within
reason, not the targets.

In the same run, and in turns with the game, it measures the curses
reference DIR/bench/dorvanex_ncurses_reference (built when missing; or
--reference PROGRAM): two letters moving one cell each per 120 ms tick, fed
the same keys. For both it reports CPU per tick (user+sys), bytes per tick
and system calls per tick, and the ratio of the game's CPU to the
reference's. --play-only measures only that.

- CPU of the game's process over the window, from /proc/PID/stat
  (utime+stime, in clock ticks of 10 ms) and from /proc/PID/schedstat (time
  on a CPU, in nanoseconds; the clock ticks cannot resolve a sleeping
  program over a few seconds). Measured during play at difficulty 5, at the
  menu prompt and in the credits' key wait.
- Bytes written to the terminal, from tmux pipe-pane: per tick in steady
  play, and per menu draw (the first one, and the one after the credits).
  Ticks are the bursts of output, 120 ms apart.
- Start to menu: from the exec of the game to the moment its first whole
  menu, up to the prompt, has been written to the terminal, on a
  pseudo-terminal of its own (no tmux in between): the time stamp is taken
  in the child just before exec and in the reader as each chunk arrives.
- Peak RSS: VmHWM from /proc/PID/status at the end of each play run.
- System calls per tick, by name: strace -c -f attached to the process for a
  second window after the CPU window (tracing slows a process, so the CPU
  is measured untraced), ticks counted as in the bytes. For the game also in
  a window in which no key comes, with the ticks from the tick period.
  Without strace they are not counted.

The game runs in the locale of the environment: LC_ALL=C bench/terminal-costs
measures it where the lines come from the terminal's alternate character set.

Play uses a map of its own (bench/cost_run.txt): the player runs along row 2
and back, the chaser follows below a wall in row 9, so both move every tick
and the chaser never catches the player, however long the window is.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys

from tmux_harness import TestFailure

from . import ROOT, measure
from .figures import figures, missed_targets, smoke_faults
from .recorder import RecorderError
from .tables import readme_table, report

SMOKE = {"window": 1.0, "runs": 1, "starts": 3}


def say(text):
    print(f"terminal-costs: {text}", file=sys.stderr, flush=True)


def parse(argv):
    parser = argparse.ArgumentParser(prog="terminal-costs", description=__doc__.split("\n\n")[0],
                                     epilog=__doc__.split("\n\n", 2)[2],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (build/)")
    parser.add_argument("--window", type=float, default=10.0, help="seconds of each CPU window (10)")
    parser.add_argument("--runs", type=int, default=3, help="runs of each measurement (3)")
    parser.add_argument("--starts", type=int, default=10, help="starts timed (10)")
    parser.add_argument("--reference", help="the curses reference (DIR/bench/dorvanex_ncurses_reference)")
    parser.add_argument("--play-only", action="store_true", help="only play, beside the reference")
    parser.add_argument("--smoke", action="store_true", help="a short run that checks the measuring works")
    parser.add_argument("--json", action="store_true", help="print the measurement as JSON, not the report")
    parser.add_argument("--from", dest="source", metavar="FILE", help="a measurement --json printed, not a run")
    parser.add_argument("--readme", action="store_true", help="print the README's table of the measurement")
    parser.add_argument("--check", action="store_true", help="status 1 when a figure misses its target")
    args = parser.parse_args(argv)
    if args.source and (args.smoke or args.play_only):
        parser.error("--from reads a measurement: --smoke and --play-only measure")
    if args.smoke and args.play_only:
        parser.error("--smoke checks a whole run, not --play-only")
    if args.readme and args.play_only:
        parser.error("--readme needs a whole run, not --play-only")
    if min(args.window, args.runs, args.starts) <= 0:
        parser.error("--window, --runs and --starts must be above 0")
    if args.smoke:
        for name, value in SMOKE.items():
            setattr(args, name, value)
    return args


def programs(args):
    """(build folder, reference program), or None after saying what is missing."""
    if shutil.which("tmux") is None:
        say("tmux is needed")
        return None
    build = os.path.abspath(args.build)
    for name in ("dorvanex", "dorvanex-map", "mapone.map"):
        if not os.path.exists(os.path.join(build, name)):
            say(f"{build}/{name} is missing: run make first")
            return None
    reference = os.path.abspath(args.reference or os.path.join(build, "bench", "dorvanex_ncurses_reference"))
    if not os.path.exists(reference) and not args.reference:
        subprocess.run(["cmake", "--build", build, "--target", "dorvanex_ncurses_reference"],
                       stdout=subprocess.DEVNULL)
    if not os.path.exists(reference):
        say(f"{reference} is missing and could not be built")
        return None
    return build, reference


def run(args, build, reference):
    """The measurement: every run's raw figures."""
    if shutil.which("strace") is None:
        say("no strace: system calls are not counted")
    data = {
        "cores": os.cpu_count(),
        "window": args.window,
        "runs": args.runs,
        # The machine's load average over a minute, as the run began and as
        # it ended: other work on it shows in the figures.
        "load": [os.getloadavg()[0]],
        "locale": os.environ.get("LC_ALL") or os.environ.get("LC_CTYPE") or os.environ.get("LANG") or "",
        "starts": [],
        "plays": [],
        "references": [],
        "waits": [],
    }
    if not args.play_only:
        say(f"{args.starts} starts")
        data["starts"] = [measure.start_run(build) for _ in range(args.starts)]
    for k in range(args.runs):
        say(f"run {k + 1} of {args.runs}: play")
        data["plays"].append(measure.play_run(build, args.window))
        say(f"run {k + 1} of {args.runs}: the curses reference")
        data["references"].append(measure.reference_run(reference, args.window))
        if not args.play_only:
            say(f"run {k + 1} of {args.runs}: menu and credits")
            data["waits"].append(measure.waits_run(build, args.window))
    data["load"].append(os.getloadavg()[0])
    return data


def main(argv=None):
    args = parse(sys.argv[1:] if argv is None else argv)
    if args.source:
        try:
            with open(args.source) as f:
                data = json.load(f)
        except (OSError, ValueError) as error:
            say(f"{args.source}: {error}")
            return 1
    else:
        found = programs(args)
        if found is None:
            return 1
        try:
            data = run(args, *found)
        except (TestFailure, RecorderError) as failure:
            say(f"the measuring failed: {failure}")
            return 1
    try:
        if args.json:
            print(json.dumps(data, indent=1))
        elif args.readme:
            print(readme_table(data), end="")
        else:
            print(report(data), end="")
    except ValueError as error:
        say(str(error))
        return 1
    except (KeyError, TypeError) as error:
        if not args.source:
            raise
        say(f"{args.source}: not a measurement --json printed ({error!r})")
        return 1
    problems = []
    if args.smoke:
        problems += [f"smoke: {fault}" for fault in smoke_faults(figures(data))]
        # The measurement goes through JSON and back to the same tables.
        again = json.loads(json.dumps(data))
        if not problems and (readme_table(again) != readme_table(data) or report(again) != report(data)):
            problems.append("smoke: the tables differ once the measurement has been through JSON")
    if args.check:
        problems += [f"target missed: {miss}" for miss in missed_targets(figures(data))]
    for problem in problems:
        say(problem)
    return 1 if problems else 0
