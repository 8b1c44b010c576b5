// Each rule on a program that sets its state just before the second cut and
// clears it again before the third: the finding is at that cut only, and
// names the line that set the state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_folder.h"

namespace {

// With the limit 20 the parts hold input lines 1-17, 18-25, 26-33, 34-40.
constexpr const char* kLimit = "20";
constexpr std::size_t kProgramLines = 40;
constexpr std::size_t kSecondCutLine = 25;
constexpr std::size_t kClearedByLine = 31;

struct RuleCase {
  std::string codes;               // the findings at the second cut
  std::vector<std::string> set;    // ending on the second cut's line
  std::vector<std::string> next;   // the next part's first lines
  std::vector<std::string> clear;  // ending on line 31, before the third cut
  bool sticky = false;             // nothing can clear it: found at the third cut too
  std::string runCodes;            // the findings of the whole run
};

RuleCase Rule(std::string codes, std::vector<std::string> set, std::vector<std::string> next,
              std::vector<std::string> clear, bool sticky = false, std::string runCodes = "") {
  return RuleCase{std::move(codes), std::move(set), std::move(next),
                  std::move(clear), sticky,         std::move(runCodes)};
}

// A program that starts the way the restart expects, and is at clearance
// on rapid moves everywhere else.
std::vector<std::string> ProgramFor(const RuleCase& row) {
  std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.", "T1M06",
                                    "S1000M03"};
  lines.resize(kProgramLines, "G00X5.Y5.");
  const auto place = [&lines](const std::vector<std::string>& text, std::size_t first) {
    for (std::size_t i = 0; i < text.size(); ++i) lines[first - 1 + i] = text[i];
  };
  place(row.set, kSecondCutLine + 1 - row.set.size());
  place(row.next, kSecondCutLine + 1);
  place(row.clear, kClearedByLine + 1 - row.clear.size());
  return lines;
}

TEST(RestartRulesTest, EachRuleFindsItsStateAtTheCutWhereItIsInForce) {
  const std::vector<RuleCase> cases = {
      Rule("incremental", {"G91"}, {}, {"G90"}),
      Rule("units", {"G70"}, {}, {"G71"}),
      Rule("canned-cycle", {"G81X1.Y1.Z-5.R2.F100"}, {"X2.Y2."}, {"G80"}),
      Rule("cutter-compensation", {"G01G41X1.Y1.F100"}, {}, {"G40"}),
      Rule("tool", {"T2", "M06S1000M03"}, {}, {"T1", "M06S1000M03"}),
      // The next part's M06 loads what line 4 selected, not T2.
      Rule("tool", {"T2"}, {"M06"}, {"T1", "M06S1000M03"}),
      // A tool change stops the spindle, which line 5 starts again.
      Rule("tool spindle", {"T2M06"}, {}, {"T1M06", "S1000M03"}),
      Rule("corrector", {"D2"}, {}, {"D1"}),
      Rule("spindle", {"M05"}, {}, {"M03"}),
      Rule("spindle-speed", {"S2000"}, {}, {"S1000"}),
      Rule("arc-continues", {"G02X2.Y2.I1.J0.F100"}, {"X3.Y3.I1.J0."}, {}),
      Rule("rapid-as-feed", {"G00X2.Y2."}, {"X3.Y3."}, {}),
      Rule("feed-mode", {"G95"}, {}, {"G94"}),
      Rule("feed", {"G01X2.Y2.F300"}, {"X3.Y3."}, {"F100"}),
      Rule("work-offset", {"G54"}, {}, {"G53"}),
      Rule("plane", {"G18"}, {}, {"G17"}),
      Rule("plane", {"G18"}, {"G02X1.Z1.I1.K0.F100"}, {"G17"}),
      Rule("extra-axis", {"G00A0.", "G00A90."}, {}, {"G00A0."}),
      Rule("extra-axis", {"G00A0.", "G00A90."}, {}, {}, true),
      Rule("program-flow", {"N240G79N300"}, {"G00X5.Y5.", "N300G00X5.Y5."}, {}, false,
           "block-references"),
      Rule("coolant", {"M08"}, {}, {"M09"}),
      Rule("header-value", {"G00X1,5Y5."}, {}, {}, false, "unread-codes"),
      Rule("plunge", {"G01Z-2.F100", "G01X3.Y3."}, {}, {"G00Z5."}),
  };
  for (const RuleCase& row : cases) {
    CheckFolder folder;
    const std::vector<std::string> lines = ProgramFor(row);
    folder.WriteFile("PROG.NC", CrLfLines(lines));
    const CheckReport report = CheckOf("PROG.NC", kLimit);
    std::string program;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      program += std::to_string(i + 1) + ": " + lines[i] + "\n";
    }
    SCOPED_TRACE(row.codes + " in\n" + program);
    ASSERT_EQ(report.cuts.size(), 3u);
    EXPECT_EQ(report.cuts[1].afterLine, kSecondCutLine);
    EXPECT_EQ(CodesOf(report.cuts[0].findings), "");
    ASSERT_EQ(CodesOf(report.cuts[1].findings), row.codes);
    EXPECT_EQ(report.cuts[1].findings[0].line, kSecondCutLine);
    EXPECT_EQ(CodesOf(report.cuts[2].findings), row.sticky ? row.codes : "");
    EXPECT_EQ(CodesOf(report.runFindings), row.runCodes);
  }
}

TEST(RestartRulesTest, LevelsFollowTheTable) {
  const struct {
    RuleCase row;
    FindingLevel level;
  } cases[] = {
      {Rule("spindle-speed", {"S2000"}, {}, {"S1000"}), FindingLevel::kWarning},
      {Rule("coolant", {"M08"}, {}, {"M09"}), FindingLevel::kWarning},
      {Rule("plane", {"G18"}, {}, {"G17"}), FindingLevel::kWarning},
      {Rule("plane", {"G18"}, {"G02X1.Z1.I1.K0.F100"}, {"G17"}), FindingLevel::kError},
      {Rule("incremental", {"G91"}, {}, {"G90"}), FindingLevel::kError},
      {Rule("extra-axis", {"G00A0.", "G00A90."}, {}, {"G00A0."}), FindingLevel::kWarning},
      {Rule("rapid-as-feed", {"G00X2.Y2."}, {"X3.Y3."}, {}), FindingLevel::kWarning},
  };
  for (const auto& [row, level] : cases) {
    CheckFolder folder;
    folder.WriteFile("PROG.NC", CrLfLines(ProgramFor(row)));
    const CheckReport report = CheckOf("PROG.NC", kLimit);
    ASSERT_EQ(report.cuts.size(), 3u) << row.codes;
    ASSERT_EQ(report.cuts[1].findings.size(), 1u) << row.codes;
    EXPECT_EQ(report.cuts[1].findings[0].level, level) << row.codes << " " << row.next.size();
  }
}

// What the control keeps between parts: the tool in the spindle stays unless
// line 4 changes it, a T word alone only selects, an axis written once
// stays where it is.
TEST(RestartRulesTest, WhatThePreviousPartLeavesGivesNoFinding) {
  const struct {
    std::string name;
    std::string lineFour;
    std::vector<std::string> set;   // ending on the second cut's line
    std::vector<std::string> next;  // the next part's first lines
  } cases[] = {
      {"a tool selected for the next change", "T1M06", {"T2"}, {}},
      {"a tool selected, changed with its T", "T1M06", {"T2"}, {"T2M06S1000M03"}},
      {"a tool change where line 4 changes none", "G00X0.Y0.", {"T2M06", "S1000M03"}, {}},
      {"extra axes written once", "T1M06", {"G00A0.B0."}, {}},
      {"a rapid whose next move has its G word", "T1M06", {"G00X2.Y2."}, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.", row.lineFour,
                                      "S1000M03"};
    lines.resize(kProgramLines, "G00X5.Y5.");
    for (std::size_t i = 0; i < row.set.size(); ++i) {
      lines[kSecondCutLine - row.set.size() + i] = row.set[i];
    }
    for (std::size_t i = 0; i < row.next.size(); ++i) lines[kSecondCutLine + i] = row.next[i];
    CheckFolder folder;
    folder.WriteFile("PROG.NC", CrLfLines(lines));
    const CheckReport report = CheckOf("PROG.NC", kLimit);
    ASSERT_EQ(report.cuts.size(), 3u);
    EXPECT_EQ(CodesOf(report.cuts[0].findings), "");
    EXPECT_EQ(CodesOf(report.cuts[1].findings), "");
  }
}

TEST(RestartRulesTest, FindingSaysWhatTheProgramHasAndTheRestartGives) {
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(ProgramFor(Rule("incremental", {"G91"}, {}, {"G90"}))));
  const CheckReport report = CheckOf("PROG.NC", kLimit);
  ASSERT_EQ(report.cuts[1].findings.size(), 1u);
  EXPECT_EQ(report.cuts[1].findings[0].programHas, "G91");
  EXPECT_EQ(report.cuts[1].findings[0].restartGives, "G90");
  EXPECT_EQ(CountFindings(report, FindingLevel::kError), 1);
  EXPECT_EQ(CountFindings(report, FindingLevel::kWarning), 0);
}

TEST(RestartRulesTest, StartStateWordsChangeWhatTheRestartGives) {
  // A control that starts in G91 restarts the incremental program as it was,
  // but not the absolute part before it.
  CheckFolder folder;
  std::vector<std::string> lines = {"%100", "G91", "G00X0.Y0.Z5.", "T1M06", "S1000M03"};
  lines.resize(kProgramLines, "G00X5.Y5.");
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  WalkSettings settings;
  settings.startState.distance = {91, gcode::kStartStateLine};
  const CheckReport report = CheckOf("PROG.NC", kLimit, settings);
  for (const CutReport& cut : report.cuts) EXPECT_EQ(CodesOf(cut.findings), "");
  const CheckReport usual = CheckOf("PROG.NC", kLimit);
  ASSERT_FALSE(usual.cuts.empty());
  EXPECT_EQ(CodesOf(usual.cuts[0].findings), "incremental");
  EXPECT_EQ(usual.cuts[0].findings[0].line, 2u);
}

TEST(RestartRulesTest, HeaderTextsAreThoseTheHeaderCarries) {
  CheckFolder folder;
  std::vector<std::string> lines = {"%100", "G90", "G00X0.Y0.Z5.", "T1M06", "S1000M03"};
  lines.resize(kProgramLines, "G00X5.Y5.");
  lines[16] = "G01X12.5Y-3.Z-25.F100";
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  const CheckReport report = CheckOf("PROG.NC", kLimit);
  ASSERT_FALSE(report.cuts.empty());
  EXPECT_EQ(report.cuts[0].header.x, "12.5");
  EXPECT_EQ(report.cuts[0].header.y, "-3.");
  EXPECT_EQ(report.cuts[0].header.z, "-25.");
  EXPECT_EQ(report.cuts[0].header.approachZ, "-5");
}

}  // namespace
