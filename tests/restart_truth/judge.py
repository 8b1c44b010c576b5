"""The independent interpreter `rs274` as a judge of what a program does.

A run gives the moves of a translated text, each with the input line it
came from and the state it runs under. Every run has a HOME and a parameter
file of its own: two runs that share a HOME crash, and the interpreter
writes its parameters back at the end.
"""

import os
import re
import shutil
import subprocess
import tempfile

# Tool n: length 10 n mm, diameter 2 n + 2 mm (the standalone interpreter
# reads its tables in inches). Corrector n of a part is tool n of this table.
TOOL_TABLE = "".join(
    "T%d P%d Z%.6f D%.6f\n" % (n, n, 10.0 * n / 25.4, (2.0 * n + 2.0) / 25.4)
    for n in range(1, 10))
# The program's zero 200 mm below the machine's (so that a move to machine Z0
# is a retract), and the datum shift of G54 (work system 2 here) X 50.8 mm,
# Y 25.4 mm beside it; in inches, as the interpreter reads its parameters.
PARAMETERS = "5221 0.0\n5222 0.0\n5223 -7.874016\n5241 2.0\n5242 1.0\n5243 -7.874016\n"

_CANON = re.compile(r"^\s*\d+\s+N(\S+)\s+([A-Z_0-9]+)\((.*)\)\s*$")


class Judge:
    def __init__(self, root):
        self.rs274 = os.path.join(root, "usr", "bin", "rs274")
        self.env = {name: value for name, value in os.environ.items()
                    if name not in ("PYTHONHOME", "PYTHONPATH")}
        self.env["LD_LIBRARY_PATH"] = "%s:%s" % (
            os.path.join(root, "usr", "lib"),
            os.path.join(root, "usr", "lib", "x86_64-linux-gnu"))
        # The interpreter starts the system's Python 3.11; where that has no
        # standard library, fetch_judge.sh unpacked one beside the judge.
        if os.path.isdir(os.path.join(root, "usr", "lib", "python3.11", "encodings")):
            self.env["PYTHONHOME"] = os.path.join(root, "usr")

    def available(self):
        return os.access(self.rs274, os.X_OK)

    def canon(self, text_lines):
        """The interpreter's canonical commands: (N, name, args) and its error
        text ("" when the whole text ran)."""
        home = tempfile.mkdtemp(prefix="judge-")
        try:
            for name, content in (("tools.tbl", TOOL_TABLE), ("params.var", PARAMETERS),
                                  ("program.ngc", "\n".join(text_lines) + "\n")):
                with open(os.path.join(home, name), "w") as f:
                    f.write(content)
            env = dict(self.env, HOME=home)
            done = subprocess.run(
                [self.rs274, "-g", "-t", "tools.tbl", "-v", "params.var", "program.ngc"],
                cwd=home, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                text=True, timeout=60)
        finally:
            shutil.rmtree(home, ignore_errors=True)
        commands = []
        errors = []
        for line in done.stdout.splitlines():
            match = _CANON.match(line)
            if match:
                number = int(match.group(1)) if match.group(1).isdigit() else None
                commands.append((number, match.group(2), match.group(3)))
            elif line.strip() and line.strip() != "executing":
                errors.append(line.strip())
        errors += [line.strip() for line in done.stderr.splitlines()
                   if line.strip() and line.strip() != "executing"]
        if done.returncode != 0 and not errors:
            errors.append("rs274 exit status %d" % done.returncode)
        return commands, " / ".join(errors)


# State a move runs under, and which moves it matters for: a rapid needs no
# feed, a stopped spindle no speed, a straight move no plane.
_ALL, _FEEDS, _ARCS = "all", "feeds", "arcs"
STATE_USE = {
    "units": _ALL, "tool": _ALL, "length_offset": _ALL, "work_offset": _ALL,
    "shift": _ALL, "feed_rate": _FEEDS, "feed_mode": _FEEDS, "spindle": _FEEDS,
    "spindle_speed": _FEEDS, "flood": _FEEDS, "mist": _FEEDS, "plane": _ARCS,
    "distance": _ALL, "compensation": _ALL,
}
# Modes the interpreter reports only in its comments.
_COMMENTED_MODES = {
    "distance mode changed to incremental": ("distance", "G91"),
    "distance mode changed to absolute": ("distance", "G90"),
    "cutter radius compensation on left": ("compensation", "G41"),
    "cutter radius compensation on right": ("compensation", "G42"),
    "cutter radius compensation off": ("compensation", "G40"),
}


class Move:
    """One move: where the tool starts and ends in machine coordinates (mm,
    offsets and tool length included, so that a change of offset that moves
    nothing moves nothing here either), the interpreter's own words for it,
    and the state it runs under."""

    def __init__(self, line, kind, start, end, args, state):
        self.line = line
        self.kind = kind
        self.start = start
        self.end = end
        self.args = args
        self.state = state

    def used_state(self):
        kind_use = {"STRAIGHT_TRAVERSE": (_ALL,), "STRAIGHT_FEED": (_ALL, _FEEDS),
                    "ARC_FEED": (_ALL, _FEEDS, _ARCS)}[self.kind]
        return {name: value for name, value in self.state.items()
                if STATE_USE[name] in kind_use}

    def key(self):
        return (self.kind, self.start, self.end, self.args,
                tuple(sorted(self.used_state().items())))

    def describe(self):
        return "line %s %s from %s to %s (machine mm; words %s) under %s" % (
            self.line, self.kind, point(self.start), point(self.end), self.args,
            ", ".join("%s=%s" % item for item in sorted(self.used_state().items())))


def point(xyz):
    return "(%s)" % ", ".join(xyz)


# Where an arc ends, from its words in the plane's own order.
_ARC_AXES = {"XY": (0, 1, 2), "YZ": (2, 0, 1), "XZ": (1, 2, 0)}
_MOVES = ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "ARC_FEED")


def _numbers(args):
    return [float(a) for a in args.replace(",", " ").split()]


def _program_end(kind, args, plane):
    values = _numbers(args)
    if kind != "ARC_FEED":
        return values[:3]
    first, second, axis = values[0], values[1], values[5]
    return [(first, second, axis)[_ARC_AXES[plane][i]] for i in range(3)]


class _Machine:
    """The interpreter's state as its canonical commands set it. The
    standalone interpreter prints lengths in the units in force when it
    prints them; they are kept in mm."""

    def __init__(self):
        self.state = {"units": "mm", "tool": 0, "length_offset": "0", "work_offset": "1",
                      "shift": "0", "feed_rate": "0", "feed_mode": "per-minute",
                      "spindle": "stopped", "spindle_speed": "-", "flood": "off",
                      "mist": "off", "plane": "XY", "distance": "G90",
                      "compensation": "G40"}
        self.speed = "0"
        self.work = [0.0, 0.0, 0.0]
        self.shift = [0.0, 0.0, 0.0]
        self.length = 0.0
        self.position = ("?", "?", "?")

    def mm(self):
        return 25.4 if self.state["units"] == "inch" else 1.0

    def set(self, name, args):
        s = self.state
        if name == "USE_LENGTH_UNITS":
            s["units"] = "inch" if "INCH" in args else "mm"
        elif name == "CHANGE_TOOL":
            # A machine changes tools at its own change position, which the
            # interpreter does not move to: where the next move starts is that
            # place, alike in every run, and not the height before the change.
            s["tool"] = int(args)
            self.position = ("change position",)
        # The interpreter gives lengths in the units in force: they are kept
        # in millimetres, so that a run in inches compares with one that set
        # its units later.
        elif name == "USE_TOOL_LENGTH_OFFSET":
            self.length = _numbers(args)[2] * self.mm()
            s["length_offset"] = "%.3f" % self.length
        elif name == "SET_G5X_OFFSET":
            self.work = [v * self.mm() for v in _numbers(args)[1:4]]
            s["work_offset"] = ", ".join("%.3f" % (v + 0.0) for v in self.work)
        elif name == "SET_G92_OFFSET":
            self.shift = [v * self.mm() for v in _numbers(args)[0:3]]
            s["shift"] = ", ".join("%.3f" % (v + 0.0) for v in self.shift)
        elif name == "SET_FEED_RATE":
            s["feed_rate"] = args
        elif name == "SET_FEED_MODE":
            s["feed_mode"] = "per-revolution" if _numbers(args)[1] == 1 else "per-minute"
        elif name == "SET_SPINDLE_SPEED":
            self.speed = args.split(",")[-1].strip()
        elif name in ("START_SPINDLE_CLOCKWISE", "START_SPINDLE_COUNTERCLOCKWISE",
                      "STOP_SPINDLE_TURNING"):
            s["spindle"] = {"START_SPINDLE_CLOCKWISE": "M03",
                            "START_SPINDLE_COUNTERCLOCKWISE": "M04"}.get(name, "stopped")
        elif name in ("FLOOD_ON", "FLOOD_OFF"):
            s["flood"] = "on" if name == "FLOOD_ON" else "off"
        elif name in ("MIST_ON", "MIST_OFF"):
            s["mist"] = "on" if name == "MIST_ON" else "off"
        elif name == "SELECT_PLANE":
            s["plane"] = args.replace("CANON_PLANE_", "")
        elif name == "COMMENT":
            said = args.strip('"').replace("interpreter: ", "")
            if said in _COMMENTED_MODES:
                mode, value = _COMMENTED_MODES[said]
                s[mode] = value
        s["spindle_speed"] = self.speed if s["spindle"] != "stopped" else "-"

    def move(self, line, kind, args):
        end = _program_end(kind, args, self.state["plane"])
        offset = [self.work[i] + self.shift[i] + (self.length if i == 2 else 0.0)
                  for i in range(3)]
        # Thousandths: finer than any generated value, coarser than the
        # interpreter's rounding of a length to its printed digits; in inches,
        # which it prints to a ten-thousandth (2.5 thousandths of a
        # millimetre), hundredths.
        digits = "%.2f" if self.state["units"] == "inch" else "%.3f"
        machine = tuple(_rounded(digits, end[i] * self.mm() + offset[i]) for i in range(3))
        done = Move(line, kind, self.position, machine, args, dict(self.state))
        self.position = machine
        return done


def _rounded(digits, value):
    """`value` to `digits`, a value that rounds to zero written 0 (never -0)."""
    text = digits % value
    return text[1:] if text.startswith("-") and float(text) == 0 else text


def moves(commands):
    """The moves of a run with the state each runs under, in order."""
    machine = _Machine()
    result = []
    for number, name, args in commands:
        if name in _MOVES:
            result.append(machine.move(number, name, args))
        else:
            machine.set(name, args)
    return result


def _explain(want, got):
    said = []
    for what, mine, theirs in (("move", want.kind, got.kind),
                               ("from", point(want.start), point(got.start)),
                               ("to", point(want.end), point(got.end))):
        if mine != theirs:
            said.append("%s %s / %s" % (what, mine, theirs))
    # The words say more only where the places agree: an arc's centre.
    if not said and want.args != got.args:
        said.append("words %s / %s" % (want.args, got.args))
    mine, theirs = want.used_state(), got.used_state()
    for name in sorted(set(mine) & set(theirs)):
        if mine[name] != theirs[name]:
            said.append("%s %s / %s" % (name, mine[name], theirs[name]))
    return "; ".join(said)


def first_difference(expected, actual):
    """None when the two lists of moves agree, else a readable line: what the
    whole program does / what the part does, positions in machine mm."""
    for index, (want, got) in enumerate(zip(expected, actual)):
        if want.key() != got.key():
            return "move %d (block of line %d, %s; machine mm): %s" % (
                index + 1, want.line, want.kind, _explain(want, got))
    if len(expected) != len(actual):
        longer, which = (expected, "program") if len(expected) > len(actual) else (actual, "part")
        extra = longer[min(len(expected), len(actual))]
        return "the %s has %d moves, the other %d; the first extra: %s" % (
            which, len(longer), min(len(expected), len(actual)), extra.describe())
    return None
