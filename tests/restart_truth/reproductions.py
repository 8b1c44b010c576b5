"""Small programs, each cut once after a marked line, each showing one way a
restart can go wrong or be misjudged. They are judged with the generated
programs, so a row here is one cut the check must call rightly.

Every program opens as the generated ones do (lines 4 and 5 the tool change
and the spindle start that every header replays, D1 after them) unless the
point is that it does not.
"""

OPENING = ["%1", "N10G90G17G40G80", "N20G71", "N30T1M06", "N40S1500M03", "N50D1",
           "N60G00X0.Y0.Z50."]
CLOSING = ["N900G00Z50.", "N910M05", "N920M02"]

# Name, the lines after the opening, and the line after which the cut falls.
CASES = (
    # The one case where nothing goes wrong: a cut after a retract, with the
    # tool, spindle and feed that the header gives.
    ("after-a-retract",
     ["N100G00X10.Y10.", "N110G00Z10.", "N120G01Z-2.F100", "N130X30.", "N140G00Z10.",
      "N150G00X40.Y10.", "N160G01Z-2.F100", "N170X60."], "N140G00Z10."),
    # The last Z text is an increment; the tool stands at Z5.
    ("increment-read-as-position",
     ["N100G91G00X20.Y20.", "N110G00Z-45.", "N120G90", "N130G00X40.", "N140G01Z-2.F100",
      "N150X60."], "N130G00X40."),
    # After G80 the tool is at the R plane, the last Z text the hole's bottom.
    ("bottom-of-the-last-hole",
     ["N100G00X10.Y10.", "N110G00Z2.", "N120G81X10.Y10.Z-8.R2.F80", "N130X20.", "N140G80",
      "N150G00X40.Y10.", "N160G01Z-2.F100", "N170X60."], "N140G80"),
    # A retract in machine coordinates: the Z text 0. is not where the tool is.
    ("machine-coordinates",
     ["N100G00X10.Y10.Z10.", "N110G52G00Z0.", "N120G00X40.Y10.", "N130G00Z2.",
      "N140G01Z-2.F100", "N150X60."], "N110G52G00Z0."),
    # The X and Y texts were written under the datum shift that G53 ended.
    ("texts-of-an-ended-datum-shift",
     ["N100G54", "N110G00X30.Y20.", "N120G01Z-1.F100", "N130G00Z10.", "N140G53",
      "N150G00X40.Y10.", "N160G01Z-2.F100", "N170X60."], "N140G53"),
    # A rapid modal at the cut: the next bare block is a feed after the header.
    ("rapid-read-as-feed",
     ["N100G00X10.Y10.Z10.", "N110X40.", "N120Y30.", "N130G01Z-2.F100", "N140X60."],
     "N110X40."),
    # Coolant on at the cut; the header does not switch it on again.
    ("coolant-left-off",
     ["N100M08", "N110G00X10.Y10.", "N120G00Z10.", "N130G00X40.Y10.", "N140G01Z-2.F100",
      "N150X60."], "N130G00X40.Y10."),
    # A spindle speed other than line 5's at the cut.
    ("spindle-speed-of-line-5",
     ["N100S800M03", "N110G00X10.Y10.", "N120G00Z10.", "N130G00X40.Y10.",
      "N140G01Z-2.F100", "N150X60."], "N130G00X40.Y10."),
    # The spindle stopped only for the end of the program.
    ("spindle-stopped-before-the-end", ["N100G00X10.Y10.Z10.", "N110G01Z-2.F100",
                                        "N120G00Z50.", "N130M05", "N140M09"], "N130M05"),
    # A cut before a tool change: the next part changes the tool before a move.
    ("tool-changed-before-any-move",
     ["N100T2M06", "N110D2", "N120S800M03", "N130G00X10.Y10.Z10.", "N140G01Z-2.F100",
      "N150G00Z50.", "N160T1M06", "N170D1", "N180S1500M03", "N190G00X40.Y10.Z10.",
      "N200G01Z-2.F100", "N210X60."], "N150G00Z50."),
)

# Line 5 sets G91 for its own block's sake, which the program ends on line
# 6: the header replays it, so its own moves run incremental.
INCREMENTAL_LEAD_LINE = (
    "incremental-lead-line",
    ["%1", "N10G90G17G40G80", "N20G71", "N30T1M06", "N40G91S1500M03", "N50G90D1",
     "N60G00X0.Y0.Z50.", "N100G00X10.Y10.", "N110G00Z10.", "N120G01Z-2.F100", "N130X30.",
     "N140G00Z10.", "N150G00X40.Y10.", "N160G01Z-2.F100", "N170X60."]
    + CLOSING, "N140G00Z10.")

# A program without a corrector: the header's N1D1 gives a length offset that
# the program never had.
NO_CORRECTOR = (
    "corrector-the-program-never-set",
    ["%1", "N10G90G17G40G80", "N20G71", "N30T1M06", "N40S1500M03", "N60G00X0.Y0.Z50.",
     "N100G00X10.Y10.", "N110G00Z10.", "N120G00X40.Y10.", "N130G01Z-2.F100", "N140X60."]
    + CLOSING, "N120G00X40.Y10.")


def limit_cutting_after(line):
    """The limit whose first cut falls after input line `line`: the first part
    holds two lines as they are and then blocks 1 to LIMIT - 5."""
    return line - 2 + 5


def cases():
    """Name, lines and the input line the cut falls after, for each case."""
    result = []
    for name, body, marker in CASES:
        lines = OPENING + body + CLOSING
        result.append((name, lines, lines.index(marker) + 1))
    for name, lines, marker in (INCREMENTAL_LEAD_LINE, NO_CORRECTOR):
        result.append((name, lines, lines.index(marker) + 1))
    return result


def all_reproductions():
    """Name, lines and limit of each case, as the generated programs give them."""
    return [(name, lines, limit_cutting_after(after)) for name, lines, after in cases()]
