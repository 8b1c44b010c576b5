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


class JudgeError(Exception):
    pass


class Judge:
    def __init__(self, root):
        self.rs274 = os.path.join(root, "usr", "bin", "rs274")
        self.env = dict(os.environ)
        self.env["LD_LIBRARY_PATH"] = "%s:%s" % (
            os.path.join(root, "usr", "lib"),
            os.path.join(root, "usr", "lib", "x86_64-linux-gnu"))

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
}


class Move:
    def __init__(self, line, kind, start, args, state):
        self.line = line
        self.kind = kind
        self.start = start
        self.args = args
        self.state = state

    def key(self):
        kind_use = {"STRAIGHT_TRAVERSE": (_ALL,), "STRAIGHT_FEED": (_ALL, _FEEDS),
                    "ARC_FEED": (_ALL, _FEEDS, _ARCS)}[self.kind]
        used = tuple(sorted((name, value) for name, value in self.state.items()
                            if STATE_USE[name] in kind_use))
        return (self.kind, self.start, self.args, used)

    def describe(self):
        return "line %s from %s %s(%s) under %s" % (
            self.line, "(%s)" % ", ".join(self.start), self.kind, self.args,
            ", ".join("%s=%s" % item for item in self.key()[3]))


# Where an arc ends, from its words in the plane's own order.
_ARC_AXES = {"XY": (0, 1, 2), "YZ": (2, 0, 1), "XZ": (1, 2, 0)}


def _end_point(kind, args, plane):
    values = [a.strip() for a in args.split(",")]
    if kind != "ARC_FEED":
        return tuple(values[:3])
    first, second, axis = values[0], values[1], values[5]
    order = _ARC_AXES[plane]
    return tuple((first, second, axis)[order[i]] for i in range(3))


def _spindle_speed(state):
    return state["spindle_speed"] if state["spindle"] != "stopped" else "-"


def moves(commands):
    """The moves of a run with the state each runs under, in order."""
    state = {"units": "mm", "tool": 0, "length_offset": "0", "work_offset": "1",
             "shift": "0", "feed_rate": "0", "feed_mode": "per-minute",
             "spindle": "stopped", "spindle_speed": "0", "flood": "off",
             "mist": "off", "plane": "XY"}
    speed = "0"
    position = ("?", "?", "?")
    result = []
    setters = {
        "USE_LENGTH_UNITS": lambda a: state.update(units="inch" if "INCH" in a else "mm"),
        "CHANGE_TOOL": lambda a: state.update(tool=int(a)),
        "USE_TOOL_LENGTH_OFFSET": lambda a: state.update(length_offset=a),
        "SET_G5X_OFFSET": lambda a: state.update(work_offset=a),
        "SET_G92_OFFSET": lambda a: state.update(shift=a),
        "SET_FEED_RATE": lambda a: state.update(feed_rate=a),
        "SET_FEED_MODE": lambda a: state.update(
            feed_mode="per-revolution" if a.split(",")[1].strip() == "1" else "per-minute"),
        "START_SPINDLE_CLOCKWISE": lambda a: state.update(spindle="M03"),
        "START_SPINDLE_COUNTERCLOCKWISE": lambda a: state.update(spindle="M04"),
        "STOP_SPINDLE_TURNING": lambda a: state.update(spindle="stopped"),
        "FLOOD_ON": lambda a: state.update(flood="on"),
        "FLOOD_OFF": lambda a: state.update(flood="off"),
        "MIST_ON": lambda a: state.update(mist="on"),
        "MIST_OFF": lambda a: state.update(mist="off"),
        "SELECT_PLANE": lambda a: state.update(plane=a.replace("CANON_PLANE_", "")),
    }
    for number, name, args in commands:
        if name == "SET_SPINDLE_SPEED":
            speed = args.split(",")[-1].strip()
        elif name in setters:
            setters[name](args)
        elif name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "ARC_FEED"):
            snapshot = dict(state, spindle_speed=speed)
            snapshot["spindle_speed"] = _spindle_speed(snapshot)
            result.append(Move(number, name, position, args, snapshot))
            position = _end_point(name, args, state["plane"])
    return result


def _explain(want, got):
    said = []
    for what, mine, theirs in (("move", want.kind, got.kind),
                               ("from", "(%s)" % ", ".join(want.start), "(%s)" % ", ".join(got.start)),
                               ("to", want.args, got.args)):
        if mine != theirs:
            said.append("%s %s / %s" % (what, mine, theirs))
    mine, theirs = dict(want.key()[3]), dict(got.key()[3])
    for name in sorted(set(mine) | set(theirs)):
        if mine.get(name) != theirs.get(name):
            said.append("%s %s / %s" % (name, mine.get(name), theirs.get(name)))
    return "; ".join(said)


def first_difference(expected, actual):
    """None when the two lists of moves agree, else a readable line: what the
    whole program does / what the part does."""
    for index, (want, got) in enumerate(zip(expected, actual)):
        if want.key() != got.key():
            return "move %d (block of line %d, %s): %s" % (
                index + 1, want.line, want.kind, _explain(want, got))
    if len(expected) != len(actual):
        longer, which = (expected, "program") if len(expected) > len(actual) else (actual, "part")
        extra = longer[min(len(expected), len(actual))]
        return "the %s has %d moves, the other %d; the first extra: %s" % (
            which, len(longer), min(len(expected), len(actual)), extra.describe())
    return None
