"""The figures as tables: the plain report of a run, and the README's "What
it costs" table in Markdown, both made from a measurement (figures.py)."""

from .figures import TARGETS, figures, limit_text


def spread(s, form):
    return f"{form % s.low}-{form % s.high}"


def report(data):
    """The report printed after a run: every figure with its spread and
    target, then play beside the curses reference."""
    f = figures(data)
    load = f"; load average {', '.join(f'{v:.1f}' for v in data['load'])}" if data.get("load") else ""
    lines = [f"{data['cores']} cores; window {data['window']:g} s; {data['runs']} runs; "
             f"{len(data.get('starts', []))} starts{load}", ""]
    if data.get("waits"):
        rows = [
            ("CPU in play, % of a core (schedstat)", f["play_cpu_sched"], "%.3f", "play_cpu"),
            ("CPU in play, % of a core (stat)", f["play_cpu_stat"], "%.2f", "play_cpu"),
            ("CPU at the menu prompt, % (schedstat)", f["menu_cpu_sched"], "%.4f", "menu_cpu"),
            ("CPU at the menu prompt, % (stat)", f["menu_cpu_stat"], "%.2f", "menu_cpu"),
            ("CPU in the credits' wait, % (schedstat)", f["credits_cpu_sched"], "%.4f", "credits_cpu"),
            ("CPU in the credits' wait, % (stat)", f["credits_cpu_stat"], "%.2f", "credits_cpu"),
            ("bytes per tick in steady play", f["tick_bytes"], "%.1f", "tick_bytes"),
            ("tick period seen, ms", f["tick_period_ms"], "%.1f", None),
            ("bytes of the first menu draw", f["first_menu_bytes"], "%d", None),
            ("bytes of the menu drawn after the credits", f["menu_redraw_bytes"], "%d", None),
            (f"start to menu on a pty, ms (median of {len(data['starts'])})", f["start_ms"], "%.2f", "start_ms"),
            ("peak RSS (VmHWM), MB", f["hwm_mb"], "%.2f", "hwm_mb"),
        ]
        width = max(len(r[0]) for r in rows)
        lines.append(f"{'figure':<{width}}  {'median':>9}  {'spread (min-max)':>19}  target")
        for name, s, form, target in rows:
            limit = f"<= {TARGETS[target].limit:g}" if target else ""
            lines.append(f"{name:<{width}}  {form % s.median:>9}  {spread(s, form):>19}  {limit}".rstrip())
        lines.append("")
    lines += side_by_side(f)
    return "\n".join(lines) + "\n"


def side_by_side(f):
    """Play with a key in every tick, the game beside the curses reference."""
    def cell(s, form):
        return f"{form % s.median} ({spread(s, form)})" if s is not None else "-"

    rows = [
        # user+sys; the clock ticks of /proc/PID/stat are too coarse here.
        ("CPU per tick, us (schedstat)", "tick_cpu_us", "%.1f"),
        ("bytes per tick", "tick_bytes", "%.1f"),
        ("tick period, ms", "tick_period_ms", "%.1f"),
    ]
    width = 34
    lines = [f"{'play, a key in every tick':<{width}}  {'game':>22}  {'curses reference':>22}"]
    for name, key, form in rows:
        lines.append(f"{name:<{width}}  {cell(f[key], form):>22}  {cell(f['reference_' + key], form):>22}")
    lines.append(f"{'CPU ratio, game / reference':<{width}}  {f['cpu_ratio']:>22.2f}  "
                 f"{'target <= ' + limit_text('cpu_ratio'):>22}")
    if f["calls"] is None or f["reference_calls"] is None:
        lines.append("system calls: not counted (strace missing or not allowed to attach)")
        return lines
    lines.append(f"{'system calls per tick (strace)':<{width}}  {'game':>22}  {'curses reference':>22}")
    lines.append(f"{'  keys arriving per tick':<{width}}  {cell(f['tick_keys'], '%.3f'):>22}  "
                 f"{cell(f['reference_tick_keys'], '%.3f'):>22}")
    game, reference = dict(f["calls"]), dict(f["reference_calls"])
    for name in dict.fromkeys([n for n, _ in f["calls"]] + [n for n, _ in f["reference_calls"]]):
        target = f"  target <= {limit_text('calls')}" if name == "all" else ""
        lines.append(f"{'  ' + name:<{width}}  {cell(game.get(name), '%.2f'):>22}  "
                     f"{cell(reference.get(name), '%.2f'):>22}{target}")
    if f["idle_calls"] is not None:
        lines.append("game, no key coming")
        for name, s in f["idle_calls"]:
            target = f"  target <= {limit_text('idle_calls')}" if name == "all" else ""
            lines.append(f"{'  ' + name:<{width}}  {cell(s, '%.2f'):>22}{target}")
    return lines


def calls_text(rows):
    """The total, then each call that happens at least once in 200 ticks."""
    total = dict(rows)["all"].median
    named = [f"{name} {s.median:.2f}" for name, s in rows
             if name != "all" and not name.endswith(", failed") and s.median >= 0.005]
    return f"{total:.2f} ({', '.join(named)})"


def readme_table(data):
    """The measured part of the README's "What it costs": how it was measured,
    then the table. Needs a whole run (not --play-only)."""
    if not data.get("starts") or not data.get("waits"):
        raise ValueError("the README's table needs a whole run: this one has no starts or no waits (--play-only)")
    f = figures(data)
    window = f"{data['window']:g} s"

    def with_spread(s, form, unit):
        return f"{form % s.median}{unit} ({spread(s, form)})"
    no_strace = "not counted (no strace)"
    calls = no_strace
    if f["calls"] is not None and f["reference_calls"] is not None:
        calls = f"{calls_text(f['calls'])}; {dict(f['reference_calls'])['all'].median:.2f}"
    idle = calls_text(f["idle_calls"]) if f["idle_calls"] is not None else no_strace
    waits = (f["menu_cpu_sched"], f["credits_cpu_sched"])
    if all(s.high == 0 for s in waits):
        waiting = f"0 (no CPU time at all in {window})"
    else:
        waiting = (f"{with_spread(waits[0], '%.4f', ' %')} at the menu; "
                   f"{with_spread(waits[1], '%.4f', ' %')} in the credits' wait")
    rows = [
        ("CPU during play, difficulty 5, keys moving the player",
         with_spread(f["play_cpu_sched"], "%.3f", " % of a core"), limit_text("play_cpu")),
        ("CPU per tick in play (user+sys): the game; the curses program",
         f"{with_spread(f['tick_cpu_us'], '%.0f', ' µs')}; {with_spread(f['reference_tick_cpu_us'], '%.0f', ' µs')}",
         ""),
        ("CPU per tick, the game's over the curses program's", f"{f['cpu_ratio']:.2f}", limit_text("cpu_ratio")),
        ("System calls per tick in play, a key in every tick: the game; the curses program", calls,
         limit_text("calls")),
        ("System calls per tick in play with no key coming", idle, limit_text("idle_calls")),
        ("CPU at the menu prompt and in the credits' key wait", waiting, limit_text("menu_cpu")),
        ("Bytes per tick, both pieces moving every tick: the game; the curses program",
         f"{f['tick_bytes'].median:.1f}; {f['reference_tick_bytes'].median:.1f}", limit_text("tick_bytes")),
        ("Bytes of the first menu draw; of the menu after the credits",
         f"{f['first_menu_bytes'].median:.0f}; {f['menu_redraw_bytes'].median:.0f}", ""),
        ("Start to the whole menu on the terminal", with_spread(f["start_ms"], "%.2f", " ms"), limit_text("start_ms")),
        ("Peak RSS (VmHWM)", with_spread(f["hwm_mb"], "%.2f", " MB"), limit_text("hwm_mb")),
    ]
    load = ""
    if data.get("load"):
        low, high = min(data["load"]), max(data["load"])
        load = f" (load average {low:.1f})" if f"{low:.1f}" == f"{high:.1f}" else f" (load average {low:.1f}-{high:.1f})"
    lines = [f"Measured on a {data['cores']}-core machine{load}; medians of {data['runs']} runs of {window} "
             f"(start: of {len(data['starts'])} starts), min-max in brackets.", "",
             "| Figure | Measured | Target |", "|---|---|---|"]
    lines += [f"| {name} | {measured} |{f' {target} ' if target else ' '}|" for name, measured, target in rows]
    return "\n".join(lines) + "\n"
