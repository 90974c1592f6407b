"""From the raw runs of a measurement to its figures: each the median of the
runs with the smallest and largest beside it, the targets they are held to,
and the sanity of a short smoke run.

A measurement is a dict of plain values, as --json writes it:
    cores, window, runs, locale   how it was taken
    load                          the load average as it began and as it ended
    starts                        [{ms, bytes}] exec to the first whole menu
    plays, references             [{play_cpu_sched, tick_cpu_sched_us, tick_bytes, tick_period_ms,
                                    hwm_kib, calls, tick_keys, (plays only) idle_calls, ...}]
    waits                         [{menu_cpu_sched, credits_cpu_sched, menu_redraw_bytes, ...}]
calls and idle_calls are {name: [calls per tick, failed calls per tick]},
or null where strace was missing or could not attach.
"""

import statistics
from collections import namedtuple

Summary = namedtuple("Summary", "median low high")


def summary(values):
    """Median, min and max of values; None when there are none."""
    values = list(values)
    if not values:
        return None
    return Summary(statistics.median(values), min(values), max(values))


def calls_rows(runs, key):
    """System calls per tick, [(name, Summary)]: the total ("all") first,
    then by name, each name's failed calls (for a read: EAGAIN) after it
    where any failed. None unless every run counted them."""
    tables = [r.get(key) for r in runs]
    if not tables or any(t is None for t in tables):
        return None
    names = sorted({name for t in tables for name in t})
    rows = [("all", summary(sum(n for n, _ in t.values()) for t in tables))]
    for name in names:
        rows.append((name, summary(t.get(name, (0, 0))[0] for t in tables)))
        failed = summary(t.get(name, (0, 0))[1] for t in tables)
        if failed.high > 0:
            rows.append((f"{name}, failed", failed))
    return rows


def figures(data):
    """The figures of a measurement, by name; a figure not measured is None."""
    plays, references = data.get("plays", []), data.get("references", [])
    waits, starts = data.get("waits", []), data.get("starts", [])

    def of(runs, key, scale=1.0):
        return summary(r[key] * scale for r in runs)
    result = {
        "play_cpu_sched": of(plays, "play_cpu_sched"),
        "play_cpu_stat": of(plays, "play_cpu_stat"),
        "tick_cpu_us": of(plays, "tick_cpu_sched_us"),
        "reference_tick_cpu_us": of(references, "tick_cpu_sched_us"),
        "tick_bytes": of(plays, "tick_bytes"),
        "reference_tick_bytes": of(references, "tick_bytes"),
        "tick_period_ms": of(plays, "tick_period_ms"),
        "reference_tick_period_ms": of(references, "tick_period_ms"),
        "hwm_mb": of(plays, "hwm_kib", 1 / 1024),
        "menu_cpu_sched": of(waits, "menu_cpu_sched"),
        "menu_cpu_stat": of(waits, "menu_cpu_stat"),
        "credits_cpu_sched": of(waits, "credits_cpu_sched"),
        "credits_cpu_stat": of(waits, "credits_cpu_stat"),
        "menu_redraw_bytes": of(waits, "menu_redraw_bytes"),
        "first_menu_bytes": of(starts, "bytes"),
        "start_ms": of(starts, "ms"),
        "calls": calls_rows(plays, "calls"),
        "reference_calls": calls_rows(references, "calls"),
        "idle_calls": calls_rows(plays, "idle_calls"),
        "tick_keys": None,
        "reference_tick_keys": None,
        "cpu_ratio": None,
    }
    if result["calls"] is not None:
        result["tick_keys"] = of(plays, "tick_keys")
    if result["reference_calls"] is not None:
        result["reference_tick_keys"] = of(references, "tick_keys")
    game, reference = result["tick_cpu_us"], result["reference_tick_cpu_us"]
    if game is not None and reference is not None and reference.median > 0:
        result["cpu_ratio"] = game.median / reference.median
    return result


def median_of(name):
    return lambda f: f[name].median if f[name] is not None else None


def all_calls(name):
    return lambda f: dict(f[name])["all"].median if f[name] is not None else None


# What each figure must stay within: the README's "What it costs" table.
# value takes the figures and gives the number held to the limit (None: not
# measured); unit follows the limit where it is shown.
Target = namedtuple("Target", "what value limit unit")
TARGETS = {
    "play_cpu": Target("CPU in play, % of a core", median_of("play_cpu_sched"), 0.3, " %"),
    "cpu_ratio": Target("CPU per tick, the game's over the curses program's", lambda f: f["cpu_ratio"], 1.2, ""),
    "calls": Target("system calls per tick in play, a key in every tick", all_calls("calls"), 4, ""),
    "idle_calls": Target("system calls per tick in play, no key coming", all_calls("idle_calls"), 2, ""),
    "menu_cpu": Target("CPU at the menu prompt, % of a core", median_of("menu_cpu_sched"), 0.02, " %"),
    "credits_cpu": Target("CPU in the credits' key wait, % of a core", median_of("credits_cpu_sched"), 0.02, " %"),
    "tick_bytes": Target("bytes per tick in play", median_of("tick_bytes"), 20, ""),
    "start_ms": Target("start to the whole menu, ms", median_of("start_ms"), 5, " ms"),
    "hwm_mb": Target("peak RSS (VmHWM), MB", median_of("hwm_mb"), 4, " MB"),
}


def limit_text(key):
    target = TARGETS[key]
    return f"{target.limit:g}{target.unit}"


def missed_targets(f):
    """Each target the figures miss or did not measure, as a sentence; empty
    when all are met."""
    missed = []
    for target in TARGETS.values():
        value = target.value(f)
        if value is None:
            missed.append(f"{target.what}: not measured")
        elif value > target.limit:
            missed.append(f"{target.what}: {value:.4g}, over the target of {target.limit:g}")
    return missed


def smoke_faults(f):
    """What shows that the measuring itself is broken, as sentences: a figure
    missing or out of all reason. Not the targets: a short run on a shared
    machine measures nothing worth holding to them."""
    faults = []
    must_have = ["play_cpu_sched", "tick_cpu_us", "reference_tick_cpu_us", "tick_bytes", "reference_tick_bytes",
                 "tick_period_ms", "reference_tick_period_ms", "hwm_mb", "menu_cpu_sched", "credits_cpu_sched",
                 "menu_redraw_bytes", "first_menu_bytes", "start_ms"]
    for name in must_have:
        if f[name] is None:
            faults.append(f"{name}: not measured")
    if faults:
        return faults
    # Both programs pace themselves at 120 ms a tick, in every run.
    for name in ("tick_period_ms", "reference_tick_period_ms"):
        for period in (f[name].low, f[name].high):
            if not 100 <= period <= 200:
                faults.append(f"{name}: {period:.1f} ms, not a tick of 120 ms")
    for name in ("tick_cpu_us", "reference_tick_cpu_us", "tick_bytes", "reference_tick_bytes", "hwm_mb",
                 "menu_redraw_bytes", "first_menu_bytes", "start_ms"):
        if f[name].low <= 0:
            faults.append(f"{name}: {f[name].low:g}, nothing seen")
    for name in ("menu_cpu_sched", "credits_cpu_sched"):
        if f[name].low < 0:
            faults.append(f"{name}: {f[name].low:g}, below nothing")
    for name in ("calls", "reference_calls", "idle_calls"):
        if f[name] is not None and dict(f[name])["all"].low <= 0:
            faults.append(f"{name}: no system calls counted")
    return faults
