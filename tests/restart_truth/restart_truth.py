#!/usr/bin/env python3
"""Whether a cut restarts the same, judged by an independent interpreter.

For each generated program: ncsplit --check --json (with and without
--safe-cuts) gives the plan and the check's findings at every cut; the plain
run and the --safe-cuts run write the parts. The whole program is
interpreted once and each part in a fresh interpreter, all through the same
translation, and from the first block after a part's header to its last
copied block the two must make the same moves under the same state.

    restart_truth.py --ncsplit BIN --judge ROOT proof   the harness itself
    restart_truth.py --ncsplit BIN --judge ROOT full    the check's claims

`proof` holds what is true today and must stay: an unsplit program runs as
the whole program, a cut the header cannot resume is seen to differ, and a
cut after a retract is seen to run the same.
`full` prints the table of cuts (clean or error, same or differs) and fails
for every clean or safe cut that runs differently and every error finding
that no difference confirms. Exit status 77: no judge (see fetch_judge.sh).
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

# The sources stay as committed: no bytecode beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import judge as judge_module  # noqa: E402
import num_to_ngc  # noqa: E402
import programs  # noqa: E402
import reproductions  # noqa: E402

# Translated block numbers are input line numbers plus this, so that a part's
# header lines, numbered below its first copied line, stay positive.
BLOCK_BASE = 1000
TRAILER_LINES = 2
INPUT_NAME = "PROG.NC"


class Ncsplit:
    def __init__(self, binary):
        self.binary = binary

    def run(self, folder, args):
        done = subprocess.run([self.binary] + args, cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        return done.returncode, done.stdout.decode("latin-1")

    def plan(self, folder, limit, options):
        args = ["--check", "--json"] + options + [INPUT_NAME, str(limit)]
        status, out = self.run(folder, args)
        if status not in (0, 4):
            raise RuntimeError("ncsplit %s: exit status %d" % (" ".join(args), status))
        return json.loads(out)

    def parts(self, folder, limit, options):
        args = options + [INPUT_NAME, str(limit)]
        status, screen = self.run(folder, args)
        if status not in (0, 4):
            raise RuntimeError("ncsplit %s: exit status %d" % (" ".join(args), status))
        return screen

    def plan_of_parts(self, folder, limit, options, header_lines):
        """The plan of a run that --check does not plan, from the parts it
        writes: each after the first opens with `header_lines` lines, each
        but the last ends with the trailer, and a part the final screen
        names was cut at the limit."""
        screen = self.parts(folder, limit, options)
        names = []
        while True:
            suffix = ("%d---" % (len(names) + 1))[:3]
            name = "NUM_____." + suffix
            if not os.path.exists(os.path.join(folder, name)):
                break
            names.append(name)
        plan = {"parts": [], "cuts": [], "run_findings": []}
        last = 0
        for index, name in enumerate(names):
            count = len(read_lines(os.path.join(folder, name))) - 1
            framing = (header_lines if index > 0 else 0) + (
                TRAILER_LINES if index + 1 < len(names) else 0)
            first, last = last + 1, last + count - framing
            plan["parts"].append({"name": name, "first_line": first, "last_line": last,
                                  "lines": count})
            if index + 1 < len(names):
                plan["cuts"].append({"after_line": last, "findings": []})
                if name in screen:
                    plan["run_findings"].append({"code": "no-safe-cut", "line": last})
        return plan


def write_program(folder, lines):
    with open(os.path.join(folder, INPUT_NAME), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").split("\r\n")


def moves_in(moves, first, last):
    return [m for m in moves
            if m.line is not None and BLOCK_BASE + first <= m.line <= BLOCK_BASE + last]


class Verdict:
    """One cut: what the check said and what the judge saw."""

    def __init__(self, program, mode, cut, findings, difference):
        self.program = program
        self.mode = mode
        self.cut = cut
        self.findings = findings
        self.difference = difference

    def levels(self):
        return {f["level"] for f in self.findings}

    def clean(self):
        return not self.levels() & {"error", "warning"}

    def error(self):
        return "error" in self.levels()

    def describe(self):
        said = ", ".join("%s %s" % (f["level"], f["code"]) for f in self.findings
                         if f["level"] in ("error", "warning")) or "clean"
        return "%s %s cut after line %d: check says %s; judge: %s" % (
            self.program, self.mode, self.cut["after_line"], said,
            self.difference or "same")


def whole_moves(judge, lines):
    commands, error = judge.canon(num_to_ngc.translate(lines, BLOCK_BASE))
    if error:
        raise RuntimeError("the whole program does not run in the judge: " + error)
    return judge_module.moves(commands)


def block_text(line):
    """A line without the block number the renumbering replaces."""
    return num_to_ngc.LEADING_BLOCK_NUMBER.sub("", line)


def judge_parts(judge, whole, folder, plan, lines):
    """The first difference (or None) of every part after the first, by cut."""
    results = []
    for index, cut in enumerate(plan["cuts"]):
        part = plan["parts"][index + 1]
        if part["first_line"] is None:
            results.append((cut, None))
            continue
        first, last = part["first_line"], part["last_line"]
        text = read_lines(os.path.join(folder, part["name"]))
        # The header is what the part holds beyond its copied lines and the
        # trailer of a part that is not the last: so a header of another
        # shape is judged the same way.
        trailer = TRAILER_LINES if index + 2 < len(plan["parts"]) else 0
        header = part["lines"] - (last - first + 1) - trailer
        # The plan's line numbers are what maps a part's blocks to the whole
        # program's: a part that does not hold those lines there would make
        # every comparison after it meaningless.
        copied = text[header:header + last - first + 1]
        if [block_text(t) for t in copied] != [block_text(t) for t in lines[first - 1:last]]:
            raise RuntimeError("%s does not hold input lines %d-%d after its header" %
                               (part["name"], first, last))
        commands, error = judge.canon(num_to_ngc.translate(text, BLOCK_BASE + first - header - 1))
        expected = moves_in(whole, first, last)
        actual = moves_in(judge_module.moves(commands), first, last)
        difference = judge_module.first_difference(expected, actual)
        if difference and error:
            difference += " (the part stops: %s)" % error
        results.append((cut, difference))
    return results


# The runs whose parts are judged: a name and the options of the run, for the
# check's plan and for the split alike. A cut that the plan reports as not
# moved to a safe place (no-safe-cut) is named MODE-at-limit.
MODES = (
    ("split", [], None),
    ("safe-cuts", ["--safe-cuts"], None),
    # Planned from its parts, whose restoring header has fourteen lines.
    ("restore-state", ["--restore-state"], 14),
)


def judge_program(ncsplit, judge, name, lines, limit):
    """The verdicts of one program's cuts, for every run of MODES."""
    scratch = tempfile.mkdtemp(prefix="restart-truth-")
    try:
        whole = whole_moves(judge, lines)
        verdicts = []
        for mode, options, header_lines in MODES:
            folder = os.path.join(scratch, mode)
            os.mkdir(folder)
            write_program(folder, lines)
            if header_lines is None:
                plan = ncsplit.plan(folder, limit, options)
                ncsplit.parts(folder, limit, options)
            else:
                plan = ncsplit.plan_of_parts(folder, limit, options, header_lines)
            at_limit = {f["line"] for f in plan["run_findings"] if f["code"] == "no-safe-cut"}
            for cut, difference in judge_parts(judge, whole, folder, plan, lines):
                mode_of_cut = mode + "-at-limit" if cut["after_line"] in at_limit else mode
                verdicts.append(Verdict(name, mode_of_cut, cut, cut["findings"], difference))
        return verdicts
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def table(verdicts):
    columns = ("clean-and-same", "clean-but-differs", "error-and-differs", "error-but-same",
               "warning-and-differs", "warning-but-same")
    rows = {}
    for v in verdicts:
        if v.mode != "split":
            continue
        level = "clean" if v.clean() else ("error" if v.error() else "warning")
        column = level + ("-but-differs" if v.difference and level == "clean" else
                          "-and-differs" if v.difference else
                          "-and-same" if level == "clean" else "-but-same")
        counts = rows.setdefault(v.program, dict.fromkeys(columns, 0))
        counts[column] += 1
    width = max(len(name) for name in rows) + 2
    lines = ["%-*s" % (width, "program") + " ".join("%20s" % c for c in columns)]
    for name, counts in rows.items():
        lines.append("%-*s" % (width, name) + " ".join("%20d" % counts[c] for c in columns))
    total = {c: sum(r[c] for r in rows.values()) for c in columns}
    lines.append("%-*s" % (width, "all") + " ".join("%20d" % total[c] for c in columns))
    return "\n".join(lines)


def table_of_codes(verdicts):
    """For each finding code: at how many cuts of the plain split it stands,
    and how many of those the judge sees run differently."""
    counts = {}
    for v in verdicts:
        if v.mode != "split":
            continue
        for code in {(f["level"], f["code"]) for f in v.findings}:
            fired, differs = counts.get(code, (0, 0))
            counts[code] = (fired + 1, differs + (1 if v.difference else 0))
    lines = ["%-8s %-22s %6s %8s" % ("level", "finding", "cuts", "differ")]
    for (level, code), (fired, differs) in sorted(counts.items()):
        lines.append("%-8s %-22s %6d %8d" % (level, code, fired, differs))
    return "\n".join(lines)


# The claims the check is known to break still, each with why, by program
# and mode: (program, mode) -> reason. Each is printed and does not fail the
# run; one that holds again fails it, so that it is taken off this list.
# None is known now.
KNOWN_BROKEN = {}


def broken_claims(verdicts):
    """The cuts where the check's word and the judge disagree."""
    broken = []
    for v in verdicts:
        if v.mode == "split" and v.clean() and v.difference:
            broken.append("clean but differs: " + v.describe())
        elif v.mode == "safe-cuts" and v.difference:
            broken.append("chosen by --safe-cuts but differs: " + v.describe())
        elif v.mode == "restore-state" and v.difference:
            broken.append("restored by --restore-state but differs: " + v.describe())
        elif v.mode == "from" and v.difference:
            broken.append("started by --from but differs: " + v.describe())
        elif v.mode == "split" and v.error() and not v.difference:
            broken.append("error but runs the same: " + v.describe())
    return broken


# A restart from a later line (--from LINE) is judged at every FROM_STEP-th
# line of a program, in one part: from its first copied block on it must run
# as the whole program does from that line. A line it refuses is no verdict.
FROM_STEP = 7
FROM_LIMIT = 99999
FROM_HEADER_LINES = 14


def judge_from_lines(ncsplit, judge, name, lines):
    scratch = tempfile.mkdtemp(prefix="restart-truth-from-")
    try:
        whole = whole_moves(judge, lines)
        verdicts = []
        for line in range(3, len(lines) + 1, FROM_STEP):
            folder = os.path.join(scratch, str(line))
            os.mkdir(folder)
            write_program(folder, lines)
            status, _ = ncsplit.run(folder, ["--from", str(line), INPUT_NAME, str(FROM_LIMIT)])
            if status == 2:
                continue
            if status != 0:
                raise RuntimeError("ncsplit --from %d: exit status %d" % (line, status))
            text = read_lines(os.path.join(folder, "NUM_____.1--"))
            copied = text[FROM_HEADER_LINES:FROM_HEADER_LINES + len(lines) - line + 1]
            if [block_text(t) for t in copied] != [block_text(t) for t in lines[line - 1:]]:
                raise RuntimeError("--from %d: the part does not hold input lines %d-%d after"
                                   " its header" % (line, line, len(lines)))
            commands, error = judge.canon(
                num_to_ngc.translate(text, BLOCK_BASE + line - FROM_HEADER_LINES - 1))
            expected = moves_in(whole, line, len(lines))
            actual = moves_in(judge_module.moves(commands), line, len(lines))
            difference = judge_module.first_difference(expected, actual)
            if difference and error:
                difference += " (the part stops: %s)" % error
            verdicts.append(Verdict(name, "from", {"after_line": line - 1}, [], difference))
        return verdicts
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def all_verdicts(ncsplit, judge):
    """Every cut of the generated programs and the reproductions, judged, and
    the restarts from their lines."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        every = programs.all_programs() + reproductions.all_reproductions()
        jobs = [pool.submit(judge_program, ncsplit, judge, name, lines, limit)
                for name, lines, limit in every]
        jobs += [pool.submit(judge_from_lines, ncsplit, judge, name, lines)
                 for name, lines, _ in every]
        return [v for job in jobs for v in job.result()]


def run_full(ncsplit, judge):
    verdicts = all_verdicts(ncsplit, judge)
    for v in verdicts:
        print(v.describe())
    print()
    print(table(verdicts))
    print()
    print(table_of_codes(verdicts))
    print()
    starts = [v for v in verdicts if v.mode == "from"]
    print("--from: %d lines started at, %d of them differ" % (
        len(starts), sum(1 for v in starts if v.difference)))
    for mode in ("safe-cuts", "restore-state"):
        chosen = [v for v in verdicts if v.mode == mode]
        print("--%s: %d cuts chosen, %d of them differ; %d cut at the limit" % (
            mode, len(chosen), sum(1 for v in chosen if v.difference),
            sum(1 for v in verdicts if v.mode == mode + "-at-limit")))
    broken = broken_claims(verdicts)
    print()
    for line in broken:
        print(line)
    print("%d cuts judged, %d claims of the check broken" % (
        sum(1 for v in verdicts if v.mode == "split"), len(broken)))
    unknown = [line for line in broken
               if not any(line.split(": ", 1)[1].startswith("%s %s cut" % key)
                          for key in KNOWN_BROKEN)]
    holding = ["%s %s: %s" % (key + (why,)) for key, why in KNOWN_BROKEN.items()
               if not any(line.split(": ", 1)[1].startswith("%s %s cut" % key) for line in broken)]
    for line in holding:
        print("known broken claim that holds now (take it off KNOWN_BROKEN): " + line)
    reasons = "; ".join(sorted(set(KNOWN_BROKEN.values())))
    print("%d of them known%s" % (len(broken) - len(unknown), ": " + reasons if reasons else ""))
    return 1 if unknown or holding else 0


# Cuts whose verdict is known without the check, and what the judge must
# say there: None for the same run, else a text its difference holds. After
# the G91 stretch the header restarts at the increment Z-45 (machine Z: less
# the program's zero 200 mm below, plus tool 1's 10 mm) where the tool stood
# at Z5 (-185); after a retract the next part runs as the program does.
KNOWN_CUTS = (
    ("increment-read-as-position", "from (40.000, 20.000, -185.000) / (40.000, 20.000, -235.000)"),
    ("after-a-retract", None),
)


def run_proof(ncsplit, judge):
    failures = []
    scratch = tempfile.mkdtemp(prefix="restart-truth-proof-")
    try:
        # An unsplit program: its one part runs as the whole program.
        for name, lines, _ in programs.all_programs():
            folder = os.path.join(scratch, name)
            os.mkdir(folder)
            write_program(folder, lines)
            ncsplit.parts(folder, 9999, [])
            if os.path.exists(os.path.join(folder, "NUM_____.2--")):
                failures.append("%s is split at limit 9999" % name)
            whole = whole_moves(judge, lines)
            commands, error = judge.canon(
                num_to_ngc.translate(read_lines(os.path.join(folder, "NUM_____.1--")),
                                     BLOCK_BASE))
            part = moves_in(judge_module.moves(commands), 1, len(lines))
            difference = judge_module.first_difference(whole, part)
            if error or difference or not whole:
                failures.append("%s unsplit: %s" % (name, error or difference or "no moves"))
        known = {name: (lines, after) for name, lines, after in reproductions.cases()}
        for name, expected in KNOWN_CUTS:
            lines, after = known[name]
            verdicts = judge_program(ncsplit, judge, name, lines,
                                     reproductions.limit_cutting_after(after))
            cut = [v for v in verdicts if v.mode == "split" and v.cut["after_line"] == after]
            seen = cut[0].difference if len(cut) == 1 else "no cut after line %d" % after
            if expected is None and seen is not None or \
                    expected is not None and (seen is None or expected not in seen):
                failures.append("%s: the cut after line %d should %s; judge: %s" % (
                    name, after, "run the same" if expected is None else "differ: " + expected,
                    seen or "same"))
            else:
                print("known cut judged right: " + cut[0].describe())
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    # The full judgement runs here too, its claims unasserted (the full test
    # asserts them): so that every generated program keeps a number of cuts
    # worth judging.
    verdicts = all_verdicts(ncsplit, judge)
    table(verdicts)
    print("the full judgement: %d claims of the check broken" % len(broken_claims(verdicts)))
    for name, _, limit in programs.all_programs():
        cuts = sum(1 for v in verdicts if v.program == name and v.mode == "split")
        if not 5 <= cuts <= 20:
            failures.append("%s at limit %d has %d cuts, not 5 to 20" % (name, limit, cuts))
    for line in failures:
        print("FAILED " + line)
    print("%d programs unsplit, %d known cuts: %d failures" % (
        len(programs.all_programs()), len(KNOWN_CUTS), len(failures)))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ncsplit", required=True)
    parser.add_argument("--judge", required=True, help="the folder fetch_judge.sh unpacked")
    parser.add_argument("what", choices=("proof", "full"))
    args = parser.parse_args()
    judge = judge_module.Judge(os.path.join(os.path.abspath(args.judge), "root"))
    if not judge.available():
        print("no judge in %s: run tests/restart_truth/fetch_judge.sh %s" %
              (args.judge, args.judge))
        return 77
    ncsplit = Ncsplit(os.path.abspath(args.ncsplit))
    return run_proof(ncsplit, judge) if args.what == "proof" else run_full(ncsplit, judge)


if __name__ == "__main__":
    sys.exit(main())
