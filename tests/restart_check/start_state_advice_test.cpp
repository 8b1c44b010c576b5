// The advice that ends the report when an error stands at every cut for one
// cause a start state can give.
#include "restart_check/start_state_advice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_folder.h"

namespace {

// 40 lines at clearance, cut by the limit 20 after lines 17, 25 and 33.
std::vector<std::string> ProgramWith(const std::vector<std::pair<std::size_t, std::string>>& set) {
  std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.D1", "T1M06",
                                    "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  for (const auto& [line, text] : set) lines[line - 1] = text;
  return lines;
}

TEST(StartStateAdviceTest, NamesTheWordsOfAStateSetOnceForEveryCut) {
  const struct {
    std::string name;
    std::vector<std::pair<std::size_t, std::string>> set;
    std::string words;  // empty: no advice
    std::size_t causes;
  } cases[] = {
      // A datum shift switched leaves the tool's place unknown until the
      // next absolute move of each axis: line 8 gives Z again.
      {"a work offset set once", {{6, "G54"}, {8, "G00Z5."}}, "G54", 1},
      {"inch units and an offset", {{6, "G54"}, {7, "G70"}, {8, "G00Z5."}}, "G70 G54", 2},
      // The feed mode matters where the next part feeds.
      {"a feed mode",
       {{6, "G95"}, {19, "G01X6.Y6.F0.1"}, {27, "G01X6.Y6."}, {35, "G01X6.Y6."}},
       "G95",
       1},
      {"a shift, which needs its values", {{6, "G59X10.Y5."}}, "", 0},
      {"incremental: the header's moves would run so", {{6, "G91"}}, "", 0},
      {"an offset that ends before the last cut", {{6, "G54"}, {30, "G53"}}, "", 0},
      {"the same offset set again", {{6, "G54"}, {20, "G54"}}, "", 0},
      {"a warning at every cut", {{6, "M08"}}, "", 0},
      {"no error", {}, "", 0},
      // A program that selects no corrector: a control may start every
      // program with the one the header selects.
      {"no corrector selected", {{3, "G00X0.Y0.Z5."}}, "D1", 1},
      {"another corrector selected", {{6, "D2"}}, "", 0},
  };
  for (const auto& row : cases) {
    CheckFolder folder;
    folder.WriteFile("PROG.NC", CrLfLines(ProgramWith(row.set)));
    CheckReport report = CheckOf("PROG.NC", "20");
    ASSERT_EQ(report.cuts.size(), 3u) << row.name;
    AddStartStateAdvice(report);
    EXPECT_EQ(report.startStateAdvice.words, row.words) << row.name;
    EXPECT_EQ(report.startStateAdvice.causes.size(), row.causes) << row.name;
  }
}

TEST(StartStateAdviceTest, TheWordsStatedClearTheCause) {
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(ProgramWith({{6, "G54"}, {7, "G70"}, {8, "G00Z5."}})));
  WalkSettings settings;
  settings.startState.workOffset = {54, gcode::kStartStateLine};
  settings.startState.units = {70, gcode::kStartStateLine};
  CheckReport report = CheckOf("PROG.NC", "20", settings);
  for (const CutReport& cut : report.cuts) EXPECT_EQ(CodesOf(cut.findings), "");
  AddStartStateAdvice(report);
  EXPECT_EQ(report.startStateAdvice.words, "");
}

}  // namespace
