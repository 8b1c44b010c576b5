// The check compares the values of words as the control reads them, not as
// they are written: trailing and leading zeros, and digits far after the
// point, change no value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_folder.h"

namespace {

// With the limit 20 the parts hold input lines 1-17, 18-25, 26-33, 34-40.
constexpr const char* kLimit = "20";
constexpr std::size_t kProgramLines = 40;
constexpr std::size_t kCutLine = 25;

struct ValueCase {
  std::string lead;   // line 5, which every restart replays
  std::string atCut;  // the lines ending on the cut's line
  std::string next;   // the next part's first line
  std::string codes;  // the findings at that cut
};

TEST(ExactValuesTest, ValuesWrittenAlikeCompareEqual) {
  const ValueCase cases[] = {
      // S0.3 and S0.30 read as one value; 3 times 0.1 and 30 times 0.01 are not.
      {"S0.3M03", "S0.30", "", ""},
      {"S0.30M03", "S0.3", "", ""},
      {"S1000M03", "S1000.000000000000000000000", "", ""},
      {"S1000M03", "S01000", "", ""},
      {"S1000M03", "S1000.0000000000000000001", "", ""},
      {"S0.3M03", "S0.31", "", "spindle-speed"},
      {"S1000M03", "S1000.001", "", "spindle-speed"},
      // A plunge below the clearance, whatever the count of zeros.
      {"S1000M03", "G01Z-5.F100\nG01X3.Y3.", "", "plunge"},
      {"S1000M03", "G01Z-5.000000000000000000F100\nG01X3.Y3.", "", "plunge"},
      {"S1000M03", "G01Z-5.00000000000000000000000000000000F100\nG01X3.Y3.", "", "plunge"},
      // Below Z0, at a place beyond the nine decimals the tool's place is
      // held to: the check says it cannot know it.
      {"S1000M03", "G01Z-0.000000000000000001F100\nG01X3.Y3.", "", "plunge position-unknown"},
      {"S1000M03", "G01Z0.000000000000000000F100\nG01X3.Y3.", "", ""},
      // The program's feed against the F100 of the restart's last line.
      {"S1000M03", "G01X2.Y2.F100.000000000000000000", "X3.Y3.", ""},
      {"S1000M03", "G01X2.Y2.F0100.", "X3.Y3.", ""},
      {"S1000M03", "G01X2.Y2.F100.000001", "X3.Y3.", "feed"},
  };
  for (const ValueCase& row : cases) {
    std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.D1", "T1M06",
                                      row.lead};
    lines.resize(kProgramLines, "G00X5.Y5.");
    std::vector<std::string> atCut;
    for (std::size_t from = 0; from <= row.atCut.size();) {
      const std::size_t end = std::min(row.atCut.find('\n', from), row.atCut.size());
      atCut.push_back(row.atCut.substr(from, end - from));
      from = end + 1;
    }
    for (std::size_t i = 0; i < atCut.size(); ++i) {
      lines[kCutLine - atCut.size() + i] = atCut[i];
    }
    if (!row.next.empty()) lines[kCutLine] = row.next;
    SCOPED_TRACE("line 5 " + row.lead + ", at the cut " + row.atCut);
    CheckFolder folder;
    folder.WriteFile("PROG.NC", CrLfLines(lines));
    const CheckReport report = CheckOf("PROG.NC", kLimit);
    ASSERT_EQ(report.cuts.size(), 3u);
    ASSERT_EQ(report.cuts[1].afterLine, kCutLine);
    EXPECT_EQ(CodesOf(report.cuts[1].findings), row.codes);
  }
}

}  // namespace
