"""NUM blocks as the independent RS274NGC interpreter reads them.

One translation, applied alike to the whole program and to every part, so
that whatever differs between their runs comes from the parts and never from
this file. Each output block carries N<base + line>, the number of the input
line it came from, which the interpreter prints beside every canonical
command; the harness maps those back to the program's lines.

What is translated (the generated programs use nothing else, and any other
word stops the translation instead of being passed on with another meaning):

- G70/G71 (inch/metric) become G20/G21.
- M07 and M08 in one block (mist and flood both on) become two blocks, M7
  first: the interpreter takes them for one modal group.
- D<n>, the corrector (tool length and radius here), becomes G43 H<n> in a
  block of its own before the block (G49 for D0): the interpreter refuses a
  length offset in a block that starts compensation, and the tool table
  gives tool n the length and radius of corrector n. G41/G42 take D<n> of
  the corrector in force, so the radius follows the corrector as it does on
  the control.
- G53/G54 (datum shifts off/on) become the work systems G54 and G55: the
  judge's parameter file gives G55 the shift, G54 none. G52, a block in
  machine coordinates, becomes G53.
- G81 and G83 get G98, and ER becomes R. The generated cycles start from the
  height of their R plane, where a return to the start plane (G98) and a
  return to the R plane (G99) are the same place: the judgement does not hang
  on which of the two this control's cycles make.
- `%` lines, the header's START line and comments are dropped, and M02 is
  appended to a text that has no end (the interpreter refuses one).
"""

import re

_WORD = re.compile(r"([A-Z])([-+]?[0-9.]+)")
_COMMENT = re.compile(r"\([^)]*\)")
LEADING_BLOCK_NUMBER = re.compile(r"^N[0-9]*")

# G codes read as the interpreter reads them, apart from the renamed ones.
_G_AS_IS = {0, 1, 2, 3, 17, 18, 19, 40, 41, 42, 80, 90, 91, 94, 95}
_G_RENAMED = {70: "G20", 71: "G21", 52: "G53", 53: "G54", 54: "G55"}
_CYCLES = {81, 83}
_M_AS_IS = {0, 2, 3, 4, 5, 6, 7, 8, 9}
_ADDRESSES = set("XYZIJKFSTQR")

# The control's start state (G90 G17 G40 G80 G94 G71, spindle stopped, coolant
# off, no offset), said once at the top of every translated text.
START_STATE = "G21 G90 G17 G40 G80 G94 G54 G49 M5 M9"


class UnsupportedWord(Exception):
    pass


def _number(text):
    value = float(text)
    return int(value) if value == int(value) else None


def translate(lines, base):
    """The RS274NGC text of the NUM lines (no line ends), N = base + line."""
    out = ["N%d %s" % (base, START_STATE)]
    corrector = None
    ended = False
    for index, raw in enumerate(lines, start=1):
        line = _COMMENT.sub("", raw.rstrip("\r\n")).strip()
        if not line or line.startswith("%") or line == "START":
            continue
        line = LEADING_BLOCK_NUMBER.sub("", line).replace("ER", "R")
        rest = _WORD.sub("", line).replace(" ", "")
        if rest:
            raise UnsupportedWord("line %d: %r" % (index, raw))
        words = []
        before = []
        found = _WORD.findall(line)
        for letter, text in found:
            if letter == "D":
                corrector = _number(text)
                before.append("G43 H%d" % corrector if corrector else "G49")
        for letter, text in found:
            code = _number(text)
            if letter == "G":
                if code in _G_RENAMED:
                    words.append(_G_RENAMED[code])
                elif code in _CYCLES:
                    words += ["G98", "G%d" % code]
                elif code in _G_AS_IS:
                    words.append("G%d" % code)
                    if code in (41, 42) and corrector:
                        words.append("D%d" % corrector)
                else:
                    raise UnsupportedWord("line %d: G%s" % (index, text))
            elif letter == "M":
                if code not in _M_AS_IS:
                    raise UnsupportedWord("line %d: M%s" % (index, text))
                ended = ended or code == 2
                if code == 7 and any(l == "M" and _number(t) == 8 for l, t in found):
                    # Mist and flood both on: one modal group for the
                    # interpreter, so mist in a block of its own first.
                    before.append("M7")
                    continue
                words.append("M%d" % code)
            elif letter == "D":
                continue
            elif letter in _ADDRESSES:
                words.append(letter + text)
            else:
                raise UnsupportedWord("line %d: %s%s" % (index, letter, text))
        for block in before:
            out.append("N%d %s" % (base + index, block))
        if words:
            out.append("N%d %s" % (base + index, " ".join(words)))
    if not ended:
        out.append("N%d M2" % (base + len(lines) + 1))
    return out
