#!/usr/bin/env python3
"""Tests of the mutation run (.ci/mutants) on a fixture project of one small
C++ file, built with the compiler alone and tested by running it.

    mutants_test.py --script PATH --compiler PATH CASE
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ARGS = None

# The fixture's only changes: `7 -> 8` is read by nothing (a known
# equivalent), `- -> +` makes the program fail (killed), and `== -> !=`
# does not build. Nothing in the comment, the string, the character or the
# preprocessor lines is drawn.
FIXTURE = """\
// The mutation run's fixture. Not drawn from: 1 + 1 == 2 && true.
#include <cstddef>
#define TWO (1 + 1)

int spare = 7;
const char* said = "x == y && true || 3 < 4";
const char quote = '<';
static_assert(sizeof said == sizeof(char*));

int main() { return spare - spare; }
"""
SPARE = ("src/fixture.cpp:5", "col 13: 7 -> 8")
MINUS = ("src/fixture.cpp:10", "col 27: - -> +")
EQUALS = ("src/fixture.cpp:8", "col 27: == -> !=")

EQUIVALENT = """\
# the fixture's
file src/fixture.cpp
line int spare = 7;
change col 13: 7 -> 8
why Nothing reads it.
"""
# The same, but for a line that is no longer there as it stands.
STALE = EQUIVALENT.replace("line int spare = 7;", "line int spare = 7;  // once")


class Fixture:
    """The fixture project in a temporary folder, and a folder for the run's
    copies (kept, to be looked at)."""

    def __init__(self, source=FIXTURE, equivalents=EQUIVALENT):
        self.top = tempfile.mkdtemp(prefix="mutants-test-")
        self.root = os.path.join(self.top, "project")
        self.work = os.path.join(self.top, "work")
        os.makedirs(os.path.join(self.root, "src"))
        with open(os.path.join(self.root, "src", "fixture.cpp"), "w", encoding="utf-8") as f:
            f.write(source)
        self.equivalents = os.path.join(self.top, "equivalents")
        with open(self.equivalents, "w", encoding="utf-8") as f:
            f.write(equivalents)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.top, ignore_errors=True)

    def run(self, *extra, test="{build}/fixture"):
        command = [sys.executable, ARGS.script, "--root", self.root, "--folder", "src", "--work", self.work,
                   "--equivalents", self.equivalents, "--jobs", "1", "--configure", "",
                   "--build", f"'{ARGS.compiler}' -o {{build}}/fixture src/fixture.cpp",
                   "--test", test, "--count", "10", "--seed", "1", "--build-timeout", "60",
                   "--test-timeout", "20"] + list(extra)
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=50)
        return result.returncode, result.stdout, result.stderr


def fingerprint(root):
    seen = {}
    for base, _, names in os.walk(root):
        for name in names:
            with open(os.path.join(base, name), "rb") as f:
                seen[os.path.relpath(os.path.join(base, name), root)] = hashlib.sha256(f.read()).hexdigest()
    return seen


def check(condition, what, output=""):
    if not condition:
        print(f"FAIL: {what}\n{output}")
        sys.exit(1)


def last_line(out):
    lines = out.strip().splitlines()
    return lines[-1] if lines else ""


def survivors(out):
    return {m.groups() for m in re.finditer(r"^survived: (\S+:\d+): (col \d+: \S+ -> \S+): ", out, re.M)}


def case_draws_only_code():
    with Fixture() as f:
        status, out, err = f.run("--list")
        check(status == 0, "--list runs", out + err)
        drawn = set(re.findall(r"^(\S+:\d+): (col \d+: \S+ -> \S+):", out, re.M))
        check(drawn == {SPARE, MINUS, EQUALS}, f"only the three changes of code are drawn: {sorted(drawn)}", out)
        check("3 of 3 drawn" in out, "the draw says what it took", out)
        # A seed gives one draw, again and again; the first line aside.
        one = [f.run("--list", "--count", "1", "--seed", str(seed))[1].splitlines()[1:] for seed in range(8)]
        again = [f.run("--list", "--count", "1", "--seed", str(seed))[1].splitlines()[1:] for seed in range(8)]
        check(one == again, "a seed draws the same mutants every time", repr(one) + repr(again))
        check(len({tuple(d) for d in one}) > 1, "other seeds draw others", repr(one))


def case_killed_survived_and_equivalent():
    with Fixture(equivalents="") as f:
        status, out, err = f.run()
        check(status == 0, "the run is made", out + err)
        check(survivors(out) == {SPARE}, "without the list, the unread value survives", out)
        check(last_line(out) == "killed 1 of 2 that built (0 known equivalents skipped)", "the count", out)
    with Fixture() as f:
        status, out, err = f.run()
        check(status == 0, "the run is made", out + err)
        check(survivors(out) == set(), "with the list, it is a known equivalent, not a survivor", out)
        check(last_line(out) == "killed 1 of 1 that built (1 known equivalents skipped)", "the count", out)
        check("stale" not in out, "a matching entry is not stale", out)


def case_stale_entry_is_not_used():
    with Fixture(equivalents=STALE) as f:
        status, out, err = f.run()
        check(status == 0, "the run is made", out + err)
        check(re.search(r"^stale equivalent: src/fixture.cpp: `int spare = 7;  // once` col 13: 7 -> 8: ", out,
                        re.M), "an entry whose line changed is reported stale", out)
        check(survivors(out) == {SPARE}, "and not matched loosely: the mutant is a survivor again", out)
    # An entry of a folder not drawn from is not judged: its mutants were never looked at.
    with Fixture(equivalents=STALE.replace("src/fixture.cpp", "other/fixture.cpp")) as f:
        status, out, err = f.run("--list")
        check(status == 0 and "stale" not in out, "an entry of a folder not drawn is not stale", out + err)
        status, out, err = f.run("--list", "--folder", "other")
        check(re.search(r"^stale equivalent: other/fixture.cpp: ", out, re.M), "drawn from, it is judged", out + err)
    # A line that is in the file twice names no one line.
    twice = FIXTURE.replace("int spare = 7;\n", "int spare = 7;\nint spare2 = 7;\n")
    with Fixture(source=twice, equivalents=EQUIVALENT.replace("int spare = 7;", "int spare2 = 7;").replace(
            "col 13", "col 14")) as f:
        status, out, err = f.run("--list")
        check("stale" not in out and "(known equivalent)" in out, "an entry for a line of its own is used", out)
    twice = FIXTURE.replace("int spare = 7;\n", "int spare = 7;\nnamespace other {\nint spare = 7;\n}\n")
    with Fixture(source=twice, equivalents=EQUIVALENT) as f:
        status, out, err = f.run("--list")
        check(re.search(r"^stale equivalent: .*in the file 2 times", out, re.M), "a line twice is stale", out)
        check("(known equivalent)" not in out, "and names neither", out)
    # Told apart by the line before, or meant for both.
    for extra, known in (("after namespace other {\n", {"src/fixture.cpp:7"}),
                         ("lines 2\n", {"src/fixture.cpp:5", "src/fixture.cpp:7"}),
                         ("after const char quote = '<';\n", set()), ("lines 3\n", set())):
        with Fixture(source=twice, equivalents=EQUIVALENT.replace("change ", extra + "change ")) as f:
            status, out, err = f.run("--list")
            named = set(re.findall(r"^(\S+:\d+): .* \(known equivalent\)$", out, re.M))
            check(named == known, f"with {extra.strip()}: {sorted(known)} known, not {sorted(named)}", out)
            check(("stale" in out) == (not known), f"with {extra.strip()}: stale only when it names none", out)


def case_clean_after_failed_build():
    with Fixture() as f:
        before = fingerprint(f.root)
        status, out, err = f.run()
        check(status == 0, "the run is made", out + err)
        check(re.search(r"unbuilt +src/fixture.cpp:8: col 27: == -> !=", err), "the mutant did not build", err)
        check(fingerprint(f.root) == before, "the tree the run was started from is untouched", out)
        copies = [os.path.join(f.work, d, "src") for d in os.listdir(f.work) if d.startswith("copy")]
        check(copies, "the copies are kept in --work", str(os.listdir(f.work)))
        for copy in copies:
            check(fingerprint(copy) == before, f"{copy} is as the tree after every mutant", out)


def case_dirty_copy_stops_the_run():
    # Tests that write into the copy's sources leave it unlike the tree.
    with Fixture() as f:
        status, out, err = f.run("--no-baseline", test="echo > src/left-behind; {build}/fixture")
        check(status == 2, "a copy not as it was stops the run", out + err)
        check("is not as it was after" in out, "and says so", out)
        check("killed" not in last_line(out), "no count is given", out)


def case_failing_untouched_tests_stop_the_run():
    with Fixture(source=FIXTURE.replace("spare - spare", "spare")) as f:
        status, out, err = f.run()
        check(status == 2, "the untouched copy failing its tests voids the run", out + err)
        check("nothing to measure" in out, "and says so", out)


def case_kept_copies_follow_the_tree():
    # Built as make would: only when the source is newer than the program.
    build = (f"test {{build}}/fixture -nt src/fixture.cpp || '{ARGS.compiler}' -o {{build}}/fixture "
             "src/fixture.cpp")
    with Fixture() as f:
        status, out, err = f.run("--build", build)
        check(status == 0 and last_line(out).startswith("killed 1 of 1"), "the first run is made", out + err)
        # The copy's program is now the last mutant's, older than the file
        # put back. The tree changes, its file dated long ago: the kept copy
        # takes the change and builds it again, and its tests pass untouched.
        path = os.path.join(f.root, "src", "fixture.cpp")
        with open(path, "w", encoding="utf-8") as out_file:
            out_file.write(FIXTURE.replace("int spare = 7;", "int spare = 9;"))
        os.utime(path, (1_000_000_000, 1_000_000_000))
        status, out, err = f.run("--build", build)
        check(status == 0, "the second run builds and tests the changed tree", out + err)
        check(survivors(out) == {("src/fixture.cpp:5", "col 13: 9 -> 10")}, "the changed line is drawn", out)


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    ARGS = parser.parse_args()
    CASES[ARGS.case]()
    print(f"ok: {ARGS.case}")


if __name__ == "__main__":
    main()
