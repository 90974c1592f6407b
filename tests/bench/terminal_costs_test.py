#!/usr/bin/env python3
"""Tests of bench/terminal-costs that need no terminal: the recorder's log,
the ticks found in it, strace's table, the figures, the targets, the
README's table and the command line over a saved measurement."""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from terminal_costs import figures, measure, recorder, tables  # noqa: E402

SCRIPT = os.path.join(ROOT, "bench", "terminal-costs")


def play(cpu=0.13, tick_us=158.0, tick_bytes=15.8, period=121.0, hwm_kib=2860, calls=None, idle=None,
         keys=1.0):
    return {"play_cpu_stat": 0.1, "play_cpu_sched": cpu, "tick_cpu_sched_us": tick_us, "tick_bytes": tick_bytes,
            "tick_period_ms": period, "ticks": 80, "hwm_kib": hwm_kib,
            "calls": calls if calls is not None else {"poll": [2.0, 0.0], "read": [1.0, 0.0], "write": [1.0, 0.0]},
            "tick_keys": keys,
            "idle_calls": idle if idle is not None else {"poll": [0.99, 0.0], "write": [0.04, 0.0]}}


def reference(tick_us=140.0, tick_bytes=25.2, calls=None):
    return {"play_cpu_stat": 0.1, "play_cpu_sched": 0.12, "tick_cpu_sched_us": tick_us, "tick_bytes": tick_bytes,
            "tick_period_ms": 121.4, "ticks": 80, "hwm_kib": 5000, "tick_keys": 1.0,
            "calls": calls if calls is not None else {"poll": [2.0, 0.0], "read": [1.0, 0.25], "write": [4.77, 0.0],
                                                      "rt_sigaction": [2.0, 0.0]}}


def waits(menu=0.0, credits=0.0, redraw=1101):
    return {"menu_cpu_stat": 0.0, "menu_cpu_sched": menu, "credits_cpu_stat": 0.0, "credits_cpu_sched": credits,
            "menu_redraw_bytes": redraw}


def measurement():
    """Three runs whose medians are the middle ones, all within the targets."""
    return {
        "cores": 15, "window": 10.0, "runs": 3, "locale": "C.UTF-8", "load": [0.52, 0.61],
        "starts": [{"ms": 1.57, "bytes": 2205}, {"ms": 1.68, "bytes": 2205}, {"ms": 1.90, "bytes": 2205}],
        "plays": [play(cpu=0.123, tick_us=148.0, hwm_kib=2857), play(cpu=0.131, tick_us=158.0),
                  play(cpu=0.134, tick_us=161.0, hwm_kib=2949)],
        "references": [reference(tick_us=138.0), reference(tick_us=140.0), reference(tick_us=199.0)],
        "waits": [waits(), waits(), waits()],
    }


def size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


class Recorder(unittest.TestCase):
    def test_the_log_holds_every_chunk_in_order_and_appears_whole(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "out.log")
            child = subprocess.Popen([sys.executable, recorder.__file__, log], stdin=subprocess.PIPE)
            try:
                pieces = [b"\x1b[2;3HC", b"\x00\xff" * 40000, b"G"]
                for piece in pieces:
                    child.stdin.write(piece)
                    child.stdin.flush()
                    time.sleep(0.01)
                deadline = time.monotonic() + 10
                # Every byte in, the source still open.
                while size(log + ".part") < len(b"".join(pieces)) and time.monotonic() < deadline:
                    time.sleep(0.01)
                self.assertFalse(os.path.exists(log), "the log is there before its source ended")
                child.stdin.close()
                self.assertEqual(child.wait(30), 0)
            finally:
                child.kill()
                child.wait()
            with open(log, "rb") as f:
                chunks = recorder.parse_log(f.read())
            self.assertFalse(os.path.exists(log + ".part"))
        self.assertEqual(b"".join(data for _, data in chunks), b"".join(pieces))
        stamps = [stamp for stamp, _ in chunks]
        self.assertEqual(stamps, sorted(stamps))
        self.assertLess(abs(stamps[-1] - time.monotonic()), 60, "the stamps are not on the monotonic clock")

    def test_a_log_cut_short_is_refused(self):
        whole = recorder.HEADER.pack(5_000_000_000, 3) + b"abc" + recorder.HEADER.pack(6_000_000_000, 2) + b"de"
        self.assertEqual(recorder.parse_log(whole), [(5.0, b"abc"), (6.0, b"de")])
        self.assertEqual(recorder.parse_log(b""), [])
        for cut in (1, 2, 3, 4, 8, 11):
            with self.subTest(cut=cut), self.assertRaises(recorder.RecorderError):
                recorder.parse_log(whole[:-cut])

    def test_bursts_are_output_less_than_the_gap_apart(self):
        cases = [
            ("nothing", [], []),
            ("one chunk", [(1.0, b"ab")], [[1.0, 1.0, 2]]),
            ("a tick in three chunks, then the next",
             [(1.0, b"ab"), (1.002, b"c"), (1.030, b"d"), (1.121, b"ef")], [[1.0, 1.030, 4], [1.121, 1.121, 2]]),
            ("the gap counts from the last chunk, not the first",
             [(1.0, b"a"), (1.035, b"b"), (1.070, b"c")], [[1.0, 1.070, 3]]),
            # Stamps a power of two apart, so that the gap is met exactly.
            ("at the gap a new burst starts", [(1.0, b"a"), (1.03125, b"b"), (1.0625, b"c")],
             [[1.0, 1.0, 1], [1.03125, 1.03125, 1], [1.0625, 1.0625, 1]]),
        ]
        gap = {"at the gap a new burst starts": 0.03125}
        for what, chunks, expected in cases:
            with self.subTest(what):
                got = recorder.bursts(chunks, **({"gap": gap[what]} if what in gap else {}))
                self.assertEqual([[round(a, 6), round(b, 6), n] for a, b, n in got], expected)


class Strace(unittest.TestCase):
    TABLE = """% time     seconds  usecs/call     calls    errors syscall
------ ----------- ----------- --------- --------- ----------------
 61.20    0.000409           5        80           poll
 30.01    0.000200           4        41        12 read
  8.79    0.000058           1        40           write
------ ----------- ----------- --------- --------- ----------------
100.00    0.000667           4       161        12 total
"""

    def test_the_summary_gives_calls_and_errors_by_name(self):
        self.assertEqual(measure.parse_strace_summary(self.TABLE),
                         {"poll": [80, 0], "read": [41, 12], "write": [40, 0]})
        self.assertEqual(measure.parse_strace_summary(""), {})


class Figures(unittest.TestCase):
    def test_each_figure_is_the_median_of_the_runs_with_their_extremes(self):
        f = figures.figures(measurement())
        self.assertEqual(f["play_cpu_sched"], (0.131, 0.123, 0.134))
        self.assertEqual(f["tick_cpu_us"], (158.0, 148.0, 161.0))
        self.assertEqual(f["reference_tick_cpu_us"], (140.0, 138.0, 199.0))
        self.assertEqual(f["start_ms"], (1.68, 1.57, 1.90))
        self.assertEqual(f["hwm_mb"], (2860 / 1024, 2857 / 1024, 2949 / 1024))
        # The ratio of the medians, not the median of ratios.
        self.assertAlmostEqual(f["cpu_ratio"], 158.0 / 140.0)

    def test_system_calls_total_by_name_and_failed(self):
        data = measurement()
        data["plays"][0]["calls"] = {"poll": [2.0, 0.0], "read": [1.25, 0.5], "write": [1.0, 0.0]}
        rows = figures.figures(data)["calls"]
        self.assertEqual([name for name, _ in rows], ["all", "poll", "read", "read, failed", "write"])
        self.assertEqual(dict(rows)["all"], (4.0, 4.0, 4.25))
        self.assertEqual(dict(rows)["read, failed"], (0.0, 0.0, 0.5))
        # A call only some runs made counts as none in the others.
        data["references"][2]["calls"]["ioctl"] = [0.3, 0.0]
        self.assertEqual(dict(figures.figures(data)["reference_calls"])["ioctl"], (0.0, 0.0, 0.3))

    def test_calls_not_counted_in_one_run_are_not_counted(self):
        data = measurement()
        data["plays"][1]["calls"] = None
        data["plays"][1]["tick_keys"] = None
        f = figures.figures(data)
        self.assertIsNone(f["calls"])
        self.assertIsNone(f["tick_keys"])
        self.assertIsNotNone(f["idle_calls"])


class Targets(unittest.TestCase):
    # (what, how the measurement is changed, the target named as missed or None)
    CASES = [
        ("all within", lambda d: None, None),
        ("CPU in play at the target", lambda d: [p.update(play_cpu_sched=0.3) for p in d["plays"]], None),
        ("CPU in play over", lambda d: [p.update(play_cpu_sched=0.31) for p in d["plays"]], "CPU in play"),
        ("one run over is not the median", lambda d: d["plays"][0].update(play_cpu_sched=5.0), None),
        ("CPU ratio over", lambda d: [r.update(tick_cpu_sched_us=130.0) for r in d["references"]],
         "CPU per tick, the game's over"),
        ("calls at 4 per tick", lambda d: None, None),
        ("calls over", lambda d: [p["calls"].update(read=[1.02, 0.0]) for p in d["plays"]],
         "system calls per tick in play, a key"),
        ("calls not counted", lambda d: d["plays"][0].update(calls=None), "system calls per tick in play, a key"),
        ("idle calls over", lambda d: [p["idle_calls"].update(poll=[1.97, 0.0]) for p in d["plays"]],
         "no key coming"),
        ("menu CPU over", lambda d: [w.update(menu_cpu_sched=0.021) for w in d["waits"]], "menu prompt"),
        ("credits CPU over", lambda d: [w.update(credits_cpu_sched=0.03) for w in d["waits"]], "credits"),
        ("bytes per tick over", lambda d: [p.update(tick_bytes=20.5) for p in d["plays"]], "bytes per tick"),
        ("start over", lambda d: [s.update(ms=5.01) for s in d["starts"]], "start to the whole menu"),
        ("no starts timed", lambda d: d.update(starts=[]), "start to the whole menu"),
        ("RSS over", lambda d: [p.update(hwm_kib=4097) for p in d["plays"]], "peak RSS"),
    ]

    def test_a_target_is_missed_only_by_a_median_over_it_or_unmeasured(self):
        for what, change, missed in self.CASES:
            with self.subTest(what):
                data = measurement()
                change(data)
                got = figures.missed_targets(figures.figures(data))
                if missed is None:
                    self.assertEqual(got, [])
                else:
                    self.assertEqual(len(got), 1, got)
                    self.assertIn(missed, got[0])


class Smoke(unittest.TestCase):
    CASES = [
        ("a sound run", lambda d: None, None),
        ("a tick of 300 ms", lambda d: d["plays"][0].update(tick_period_ms=300.0), "tick_period_ms"),
        ("the reference's ticks too fast", lambda d: [r.update(tick_period_ms=60.0) for r in d["references"]],
         "reference_tick_period_ms"),
        ("no bytes seen in play", lambda d: d["plays"][0].update(tick_bytes=0.0), "tick_bytes"),
        ("no menu drawn after the credits", lambda d: d["waits"][1].update(menu_redraw_bytes=0),
         "menu_redraw_bytes"),
        ("no waits measured", lambda d: d.update(waits=[]), "menu_cpu_sched"),
        ("strace counted nothing", lambda d: d["plays"][0].update(calls={}), "calls"),
        ("no strace", lambda d: [p.update(calls=None, idle_calls=None) for p in d["plays"]], None),
        ("over a target is no fault of the measuring", lambda d: [s.update(ms=40.0) for s in d["starts"]], None),
    ]

    def test_a_smoke_run_fails_on_a_figure_missing_or_out_of_reason(self):
        for what, change, fault in self.CASES:
            with self.subTest(what):
                data = measurement()
                change(data)
                got = figures.smoke_faults(figures.figures(data))
                if fault is None:
                    self.assertEqual(got, [])
                else:
                    self.assertTrue(any(g.startswith(fault + ":") for g in got), got)


class Tables(unittest.TestCase):
    def test_the_readme_table_shows_each_figure_in_its_row(self):
        text = tables.readme_table(measurement())
        lines = text.splitlines()
        self.assertEqual(lines[0], "Measured on a 15-core machine (load average 0.5-0.6); medians of 3 runs of 10 s "
                                   "(start: of 3 starts), min-max in brackets.")
        rows = {cells[1].strip(): (cells[2].strip(), cells[3].strip())
                for cells in (line.split("|") for line in lines[2:]) if len(cells) == 5}
        self.assertEqual(rows["CPU during play, difficulty 5, keys moving the player"],
                         ("0.131 % of a core (0.123-0.134)", "0.3 %"))
        self.assertEqual(rows["CPU per tick in play (user+sys): the game; the curses program"],
                         ("158 µs (148-161); 140 µs (138-199)", ""))
        self.assertEqual(rows["CPU per tick, the game's over the curses program's"], ("1.13", "1.2"))
        self.assertEqual(rows["System calls per tick in play, a key in every tick: the game; the curses program"],
                         ("4.00 (poll 2.00, read 1.00, write 1.00); 9.77", "4"))
        self.assertEqual(rows["System calls per tick in play with no key coming"], ("1.03 (poll 0.99, write 0.04)",
                                                                                   "2"))
        self.assertEqual(rows["CPU at the menu prompt and in the credits' key wait"],
                         ("0 (no CPU time at all in 10 s)", "0.02 %"))
        self.assertEqual(rows["Bytes per tick, both pieces moving every tick: the game; the curses program"],
                         ("15.8; 25.2", "20"))
        self.assertEqual(rows["Bytes of the first menu draw; of the menu after the credits"], ("2205; 1101", ""))
        self.assertEqual(rows["Start to the whole menu on the terminal"], ("1.68 ms (1.57-1.90)", "5 ms"))
        self.assertEqual(rows["Peak RSS (VmHWM)"], ("2.79 MB (2.79-2.88)", "4 MB"))
        self.assertEqual(len(rows), 12)  # the header, its rule and the ten figures

    def test_waits_with_cpu_and_calls_not_counted(self):
        data = measurement()
        for w, menu in zip(data["waits"], (0.0, 0.0012, 0.004)):
            w.update(menu_cpu_sched=menu)
        for p in data["plays"]:
            p.update(calls=None, idle_calls=None, tick_keys=None)
        data["load"] = [3.04, 2.96]
        text = tables.readme_table(data)
        self.assertTrue(text.startswith("Measured on a 15-core machine (load average 3.0); "), text)
        self.assertIn("| CPU at the menu prompt and in the credits' key wait | 0.0012 % (0.0000-0.0040) at the menu; "
                      "0.0000 % (0.0000-0.0000) in the credits' wait | 0.02 % |", text)
        self.assertIn("| System calls per tick in play with no key coming | not counted (no strace) | 2 |", text)
        self.assertIn("system calls: not counted", tables.report(data))

    def test_a_call_rarer_than_once_in_200_ticks_is_in_the_total_only(self):
        data = measurement()
        for p in data["plays"]:
            p["idle_calls"].update(restart_syscall=[0.004, 0.0], ioctl=[0.005, 0.0])
        self.assertIn("| System calls per tick in play with no key coming | 1.04 (ioctl 0.01, poll 0.99, "
                      "write 0.04) | 2 |", tables.readme_table(data))

    def test_the_report_and_the_table_survive_json(self):
        data = measurement()
        again = json.loads(json.dumps(data))
        self.assertEqual(tables.report(again), tables.report(data))
        self.assertEqual(tables.readme_table(again), tables.readme_table(data))


class CommandLine(unittest.TestCase):
    def run_script(self, *args, data=None):
        with tempfile.TemporaryDirectory() as folder:
            saved = os.path.join(folder, "costs.json")
            with open(saved, "w") as f:
                json.dump(data or measurement(), f)
            return subprocess.run([sys.executable, SCRIPT, "--from", saved] + list(args), capture_output=True,
                                  text=True, timeout=60)

    def test_check_fails_naming_each_target_missed(self):
        ok = self.run_script("--check")
        self.assertEqual(ok.returncode, 0, ok.stderr)
        self.assertEqual(ok.stderr, "")
        self.assertIn("CPU ratio, game / reference", ok.stdout)
        data = measurement()
        for p in data["plays"]:
            p.update(hwm_kib=8192, tick_bytes=40.0)
        missed = self.run_script("--check", data=data)
        self.assertEqual(missed.returncode, 1)
        self.assertEqual(missed.stderr.splitlines(), [
            "terminal-costs: target missed: bytes per tick in play: 40, over the target of 20",
            "terminal-costs: target missed: peak RSS (VmHWM), MB: 8, over the target of 4"])
        # Without --check the same figures end well.
        self.assertEqual(self.run_script(data=data).returncode, 0)

    def test_readme_and_json_from_a_saved_measurement(self):
        readme = self.run_script("--readme")
        self.assertEqual((readme.returncode, readme.stdout), (0, tables.readme_table(measurement())))
        again = self.run_script("--json")
        self.assertEqual(json.loads(again.stdout), measurement())

    def test_options_that_do_not_go_together(self):
        for args in (["--smoke"], ["--play-only"]):
            with self.subTest(args):
                self.assertEqual(self.run_script(*args).returncode, 2)
        data = measurement()
        data.update(starts=[], waits=[])
        play_only = self.run_script("--readme", data=data)
        self.assertEqual(play_only.returncode, 1)
        self.assertIn("needs a whole run", play_only.stderr)
        self.assertEqual(self.run_script(data=data).returncode, 0)
        broken = subprocess.run([sys.executable, SCRIPT, "--from", os.path.join(ROOT, "no", "such.json")],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(broken.returncode, 1)
        self.assertIn("such.json", broken.stderr)
        other = self.run_script(data={"plays": "no"})
        self.assertEqual(other.returncode, 1)
        self.assertIn("not a measurement --json printed", other.stderr)


class TheReadme(unittest.TestCase):
    def test_the_readme_shows_the_saved_measurement(self):
        with open(os.path.join(ROOT, "bench", "costs.json")) as f:
            data = json.load(f)
        with open(os.path.join(ROOT, "README.md")) as f:
            readme = f.read()
        self.assertIn(tables.readme_table(data), readme,
                      "README.md's cost table is not bench/costs.json's: "
                      "bench/terminal-costs --from bench/costs.json --readme")


if __name__ == "__main__":
    unittest.main()
