/*
 * Checks the lines that RestoringHeaderLines builds to put a machine back into a saved state. The
 * tests start from one milling state, change a few fields, and replace just the header lines that
 * should differ, so an unexpected change in another line also fails. They also cover a place whose
 * approach cannot be computed exactly, which gives no header, and the way CoordinateText writes a
 * coordinate.
 */
#include "restore_state/restoring_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text must parse as a decimal, because the result is dereferenced without a check.
gcode::ExactDecimal Decimal(const char* text) { return *gcode::ExactDecimal::FromText(text); }

// A program at X12.5 Y-3. Z-2., clear above Z50., in G71 with tool 3 and
// corrector 3, the spindle at S1200 M03, coolant off, G17 G94 F300 G90 G01.
RestoreState Milling() {
  // Units, plane, feed mode, distance, motion and coolant are not set here. The expected G71, G17,
  // G94, G90, G01 and M09 rest on the defaults of RestoreState, so changing a default changes
  // these rows.
  RestoreState state;
  state.tool = "3";
  state.corrector = "3";
  state.spindle = 3;
  state.speed = "1200";
  state.x = Decimal("12.5");
  state.y = Decimal("-3.");
  state.z = Decimal("-2.");
  state.clearance = Decimal("50.");
  state.feed = "300";
  return state;
}

// The approach feeds from 20 above the place: Z-2. gives Z18. in N9, below the clearance of 50.
// that N7 climbs to.
const std::vector<std::string> kMillingHeader = {
    "N1G40G80G90G17G94G71", "N2T3M06",     "N3D3",          "N4",
    "N5S1200M03",           "N6M09",       "N7G00Z50.",     "N8X12.5Y-3.",
    "N9G01Z18.F200",        "N10Z-2.F100", "N11G17G94F300", "N12G90G01",
};

// One row a state: what it changes from the milling state, and the lines of
// the header that then differ.
struct HeaderRow {
  const char* what;
  void (*change)(RestoreState&);
  std::vector<std::pair<std::size_t, std::string>> lines;  // line number, text
};

TEST(RestoringHeader, EachStateHasItsLine) {
  const HeaderRow rows[] = {
      {"the milling state", [](RestoreState&) {}, {}},
      {"incremental after the approach",
       [](RestoreState& s) { s.distance = 91; },
       {{12, "N12G91G01"}}},
      {"rapid motion in force", [](RestoreState& s) { s.motion = 0; }, {{12, "N12G90G00"}}},
      {"feed per revolution",
       [](RestoreState& s) {
         s.feedMode = 95;
         s.feed = "0.12";
       },
       {{11, "N11G17G95F0.12"}}},
      {"ZX plane", [](RestoreState& s) { s.plane = 18; }, {{11, "N11G18G94F300"}}},
      {"inches: the approach in inches",
       [](RestoreState& s) {
         // In inches the feed starts 0.8 above the place, not 20: -0.1 + 0.8 = 0.7, with F8 and F4
         // in place of F200 and F100.
         s.units = 70;
         s.clearance = Decimal("2.");
         s.z = Decimal("-0.1");
       },
       {{1, "N1G40G80G90G17G94G70"}, {7, "N7G00Z2."}, {9, "N9G01Z0.7F8"}, {10, "N10Z-0.1F4"}}},
      {"the tool of a later change and its corrector",
       [](RestoreState& s) {
         s.tool = "12";
         s.corrector = "22";
       },
       {{2, "N2T12M06"}, {3, "N3D22"}}},
      {"no tool change and no corrector yet",
       [](RestoreState& s) {
         // Empty texts still give numbered lines, so the header keeps twelve lines and the later
         // numbers do not shift.
         s.tool.clear();
         s.corrector.clear();
       },
       {{2, "N2"}, {3, "N3"}}},
      {"spindle reversed at 800",
       [](RestoreState& s) {
         s.spindle = 4;
         s.speed = "800";
       },
       {{5, "N5S800M04"}}},
      {"spindle stopped, no speed",
       [](RestoreState& s) {
         s.spindle = 5;
         s.speed.clear();
       },
       {{5, "N5M05"}}},
      {"flood coolant", [](RestoreState& s) { s.coolant = 8; }, {{6, "N6M08"}}},
      {"mist coolant", [](RestoreState& s) { s.coolant = 7; }, {{6, "N6M07"}}},
      {"mist and flood", [](RestoreState& s) { s.coolant = kMistAndFlood; }, {{6, "N6M07M08"}}},
      {"a datum shift", [](RestoreState& s) { s.offsetWords = "G54"; }, {{4, "N4G54"}}},
      {"an origin offset with its values",
       [](RestoreState& s) { s.offsetWords = "G59X10.Y-5."; },
       {{4, "N4G59X10.Y-5."}}},
      {"no feed given", [](RestoreState& s) { s.feed.clear(); }, {{11, "N11G17G94"}}},
      {"the place 20 below the clearance or closer: the feed starts there",
       [](RestoreState& s) { s.z = Decimal("45.5"); },
       {{9, "N9G01Z50.F200"}, {10, "N10Z45.5F100"}}},
      {"places without a point get one, fractions keep their digits",
       [](RestoreState& s) {
         // The approach height is computed from the place, here -10 + 20 = 10, and gets its point
         // as well.
         s.x = Decimal("0");
         s.y = Decimal("-0.001");
         s.z = Decimal("-10");
       },
       {{8, "N8X0.Y-0.001"}, {9, "N9G01Z10.F200"}, {10, "N10Z-10.F100"}}},
  };
  for (const HeaderRow& row : rows) {
    RestoreState state = Milling();
    row.change(state);
    std::vector<std::string> expected = kMillingHeader;
    // Rows count header lines from 1, the vector from 0.
    for (const auto& [number, text] : row.lines) expected[number - 1] = text;
    const auto lines = RestoringHeaderLines(state);
    ASSERT_TRUE(lines.has_value()) << row.what;
    EXPECT_EQ(*lines, expected) << row.what;
  }
}

TEST(RestoringHeader, APlaceBeyondTheExactRangeGivesNoHeader) {
  RestoreState state = Milling();
  // Without its point this number is 2^63 - 1, so the sum for the approach height overflows a
  // signed 64-bit count of billionths.
  state.z = Decimal("9223372036.854775807");  // 20 more does not fit
  EXPECT_FALSE(RestoringHeaderLines(state).has_value());
}

TEST(RestoringHeader, CoordinatesAlwaysHaveAPoint) {
  // Zeros at the end of a fraction go but the point stays: 100.000 becomes 100.
  const std::pair<const char*, const char*> rows[] = {
      {"5", "5."}, {"-5.", "-5."}, {"0.25", "0.25"}, {"-0.25", "-0.25"}, {"100.000", "100."}};
  for (const auto& [text, written] : rows)
    EXPECT_EQ(CoordinateText(Decimal(text)), written) << text;
}

}  // namespace
