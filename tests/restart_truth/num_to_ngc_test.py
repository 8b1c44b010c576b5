#!/usr/bin/env python3
"""The translation for the judge, row by row: each NUM line and the RS274NGC
blocks it must become (N = 1000 + line), written out by hand."""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import num_to_ngc  # noqa: E402

START = "N1000 " + num_to_ngc.START_STATE

# Lines before the one under test: none; each row's text is line 1, and a
# program without M02 gets "N1002 M2".
ROWS = (
    ("N10G70", ["N1001 G20"]),
    ("N10G71", ["N1001 G21"]),
    ("N10G91G01X5.F100", ["N1001 G91 G1 X5. F100"]),
    ("N20D2", ["N1001 G43 H2"]),
    ("N20D0", ["N1001 G49"]),
    ("N30T2M06", ["N1001 T2 M6"]),
    ("N40G81X10.Y10.Z-8.R2.F80", ["N1001 G98 G81 X10. Y10. Z-8. R2. F80"]),
    ("N40G83X1.Y2.Z-8.ER2.Q2.F80", ["N1001 G98 G83 X1. Y2. Z-8. R2. Q2. F80"]),
    ("N50G54", ["N1001 G55"]),
    ("N50G53", ["N1001 G54"]),
    ("N50G52G00Z0.", ["N1001 G53 G0 Z0."]),
    ("N60G02X20.Y0.I10.J0.", ["N1001 G2 X20. Y0. I10. J0."]),
    ("N70M08 (COOLANT)", ["N1001 M8"]),
    ("X5.", ["N1001 X5."]),
    ("(ONLY A COMMENT)", []),
    ("%2001", []),
    ("START", []),
    ("", []),
)


class Translation(unittest.TestCase):
    def test_rows(self):
        for line, blocks in ROWS:
            with self.subTest(line=line):
                self.assertEqual(num_to_ngc.translate([line], 1000),
                                 [START] + blocks + ["N1002 M2"])

    def test_compensation_takes_the_corrector_set_before_or_in_its_block(self):
        self.assertEqual(num_to_ngc.translate(["D3", "G41G01X5.", "M02"], 1000),
                         [START, "N1001 G43 H3", "N1002 G41 D3 G1 X5.", "N1003 M2"])
        # The length offset goes before the block: the interpreter takes none
        # in a block that starts compensation.
        self.assertEqual(num_to_ngc.translate(["G42G01X5.D2", "M02"], 1000),
                         [START, "N1001 G43 H2", "N1001 G42 D2 G1 X5.", "N1002 M2"])

    def test_an_end_is_kept_and_not_added_again(self):
        self.assertEqual(num_to_ngc.translate(["N10M02"], 1000), [START, "N1001 M2"])

    def test_a_word_it_cannot_translate_stops_it(self):
        for line in ("N10G77N20N30", "N10G79N40", "N10M98", "N10G28Z0.", "N10E80000=1",
                     "N10G01X5.A10.", "N10 G 91"):
            with self.subTest(line=line):
                with self.assertRaises(num_to_ngc.UnsupportedWord):
                    num_to_ngc.translate([line], 1000)


if __name__ == "__main__":
    unittest.main()
