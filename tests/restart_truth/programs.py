"""Deterministic NUM programs that cut where a restart is hard.

A program is a list of lines (no line ends). Each is built from a seed by
one random stream, so a seed names a program for good. The mixed programs
draw features one after another: incremental stretches, drilling and peck
cycles, contours under cutter compensation, arcs (some continuing without
their G word), tool changes with their corrector, coolant and spindle
changes, feed per revolution, a datum shift, a retract in machine
coordinates and arcs in the XZ plane. Every feature starts and
ends at a clearance height and leaves the modes as it found them unless it
is about them, so that the programs stay valid for the interpreter (which
refuses a compensation entry shorter than the tool radius, for one).
"""

import random

CLEARANCE = 10.0


def number(value):
    """A NUM coordinate: always a decimal point, never an exponent."""
    text = "%.3f" % value
    text = text.rstrip("0")
    if text in ("-0.", "-."):
        text = "0."
    return text


class Program:
    def __init__(self, seed, inch=False):
        self.rng = random.Random(seed)
        self.lines = []
        self.block = 0
        self.inch = inch
        self.scale = 1 / 25.4 if inch else 1.0
        self.tool = 1

    def add(self, text):
        self.block += 10
        self.lines.append("N%d%s" % (self.block, text))

    def v(self, letter, value):
        return letter + number(value * self.scale)

    def xy(self, x, y):
        return self.v("X", x) + self.v("Y", y)

    def opening(self, number_of_program):
        self.lines.append("%%%d" % number_of_program)
        self.add("G90G17G40G80G94")
        self.add("G70" if self.inch else "G71")
        self.add("T1M06")
        self.add("S1500M03")
        self.add("D1")
        self.add("G00" + self.xy(0, 0) + self.v("Z", 50))

    def closing(self):
        self.add("G00" + self.v("Z", 50))
        self.add("M05")
        self.add("M09")
        self.add("M02")

    def spot(self):
        return self.rng.randrange(0, 100), self.rng.randrange(0, 80)

    def feed(self):
        return "F" + number(self.rng.choice((80, 100, 120, 150, 200)) * self.scale)

    # Features: each a function of the program's random stream.
    def incremental(self):
        x, y = self.spot()
        self.add("G00" + self.xy(x, y))
        self.add("G00" + self.v("Z", 2))
        self.add("G91G01" + self.v("Z", -4) + self.feed())
        for _ in range(self.rng.randrange(3, 7)):
            step = self.rng.choice(("X", "Y"))
            self.add("G01" + self.v(step, self.rng.choice((-8, -5, 5, 8, 12))))
        self.add("G00" + self.v("Z", 12))
        self.add("G90")

    def drilling(self):
        cycle = self.rng.choice(("G81", "G83"))
        x, y = self.spot()
        self.add("G00" + self.xy(x, y))
        self.add("G00" + self.v("Z", 2))
        peck = self.v("Q", 2) if cycle == "G83" else ""
        self.add(cycle + self.xy(x, y) + self.v("Z", -8) + self.v("R", 2) + peck + self.feed())
        for _ in range(self.rng.randrange(2, 5)):
            x, y = self.spot()
            self.add(self.xy(x, y))
        self.add("G80")
        self.add("G00" + self.v("Z", CLEARANCE))

    def contour(self):
        side = self.rng.choice(("G41", "G42"))
        x, y = self.rng.randrange(10, 40), self.rng.randrange(10, 30)
        w, h = self.rng.randrange(25, 50), self.rng.randrange(25, 40)
        self.add("G00" + self.xy(x - 15, y - 15))
        self.add("G00" + self.v("Z", 2))
        self.add("G01" + self.v("Z", -3) + self.feed())
        self.add(side + "G01" + self.xy(x, y))
        corners = [(x + w, y), (x + w, y + h), (x, y + h), (x, y)]
        if side == "G42":
            corners = [(x, y + h), (x + w, y + h), (x + w, y), (x, y)]
        for cx, cy in corners:
            self.add(self.xy(cx, cy))
        self.add("G40G01" + self.xy(x - 15, y - 15))
        self.add("G00" + self.v("Z", CLEARANCE))

    def arcs(self):
        x, y = self.rng.randrange(20, 60), self.rng.randrange(20, 50)
        r = self.rng.choice((5, 8, 10))
        self.add("G00" + self.xy(x, y))
        self.add("G00" + self.v("Z", 2))
        self.add("G01" + self.v("Z", -2) + self.feed())
        code = self.rng.choice(("G02", "G03"))
        # A half circle and back, the second without its G word.
        self.add(code + self.xy(x + 2 * r, y) + self.v("I", r) + self.v("J", 0))
        self.add(self.xy(x, y) + self.v("I", -r) + self.v("J", 0))
        self.add("G01" + self.xy(x, y + r))
        self.add("G00" + self.v("Z", CLEARANCE))

    def tool_change(self):
        self.tool = self.rng.choice([t for t in (1, 2, 3, 4) if t != self.tool])
        self.add("G00" + self.v("Z", 50))
        self.add("T%dM06" % self.tool)
        self.add("D%d" % self.tool)
        self.add("S%dM03" % self.rng.choice((800, 1200, 2000, 2500)))
        # The height again under the new tool's length, as CAM output has it.
        self.add("G00" + self.v("Z", 50))

    def coolant(self):
        self.add(self.rng.choice(("M07", "M08", "M09")))

    def spindle(self):
        self.add("S%d" % self.rng.choice((900, 1500, 3000)) + self.rng.choice(("M03", "M04")))

    def per_revolution(self):
        x, y = self.spot()
        self.add("G00" + self.xy(x, y))
        self.add("G00" + self.v("Z", 2))
        self.add("G95G01" + self.v("Z", -1) + "F" + number(0.1 * self.scale))
        self.add("G01" + self.v("X", x + 10))
        self.add("G00" + self.v("Z", CLEARANCE))
        self.add("G94")

    def datum_shift(self):
        self.add("G54")
        x, y = self.spot()
        self.add("G00" + self.xy(x, y))
        self.add("G01" + self.v("Z", -1) + self.feed())
        self.add("G01" + self.v("Y", y + 10))
        self.add("G00" + self.v("Z", CLEARANCE))
        self.add("G53")

    def side_arcs(self):
        # Arcs in the XZ plane (G18), centres by I and K, then back to G17.
        x, y = self.rng.randrange(10, 60), self.rng.randrange(10, 60)
        r = self.rng.choice((3, 4, 5))
        self.add("G00" + self.xy(x, y))
        self.add("G00" + self.v("Z", 2))
        self.add("G18")
        self.add("G01" + self.v("Z", 0) + self.feed())
        self.add("G02" + self.v("X", x + 2 * r) + self.v("Z", 0) + self.v("I", r) + self.v("K", 0))
        self.add("G03" + self.v("X", x + 4 * r) + self.v("Z", 0) + self.v("I", r) + self.v("K", 0))
        self.add("G00" + self.v("Z", CLEARANCE))
        self.add("G17")

    def machine_retract(self):
        # To the top of the machine's travel, in machine coordinates.
        self.add("G52G00Z0.")

    FEATURES = ("incremental", "drilling", "contour", "arcs", "tool_change", "coolant",
                "spindle", "per_revolution", "datum_shift", "machine_retract", "side_arcs")
    # One tool, no coolant, no change of spindle or feed mode: the cuts the
    # check has nothing to say about are mostly here.
    GEOMETRY = ("incremental", "drilling", "contour", "arcs")


def mixed(seed, inch=False, lines=300, features=Program.FEATURES):
    program = Program(seed, inch)
    program.opening(1000 + seed)
    while len(program.lines) < lines:
        getattr(program, program.rng.choice(features))()
    program.closing()
    return program.lines


def surfacing(seed, lines=300):
    """A 3D finishing pass: rows of feed moves over a curved surface, no retract
    above the stock between the first plunge and the end."""
    program = Program(seed)
    program.opening(2000 + seed)
    program.add("M08")
    program.add("G00" + program.v("Z", 2))
    program.add("G01" + program.v("Z", -1) + "F200")
    row = 0
    while len(program.lines) < lines:
        y = row * 2.0
        xs = range(0, 101, 5) if row % 2 == 0 else range(100, -1, -5)
        for x in xs:
            z = -1.0 - ((x - 50) ** 2 + (y - 40) ** 2) / 1000.0
            program.add("G01" + program.xy(x, y) + program.v("Z", z))
        row += 1
    program.closing()
    return program.lines


# The programs the harness judges: name, lines, limit (5 to 20 cuts each).
def all_programs():
    result = []
    for seed in (1, 2, 3, 4, 5, 6):
        result.append(("mixed-%d" % seed, mixed(seed), 26 + 3 * seed))
    result.append(("inch-7", mixed(7, inch=True), 30))
    result.append(("surfacing-8", surfacing(8), 40))
    for seed in (9, 10):
        result.append(("geometry-%d" % seed, mixed(seed, features=Program.GEOMETRY), 25 + seed))
    return result
