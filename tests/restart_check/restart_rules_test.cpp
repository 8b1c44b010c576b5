// Each rule on a program that sets its state just before the second cut and
// clears it again before the third: the finding is at that cut only, and
// names the line that set the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check_folder.h"
#include "restart_check/look_ahead.h"
#include "restart_check/start_state_words.h"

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
  // The line the first finding names: the one that set the state, or for
  // the tool's place the one that put the tool where it is.
  std::uint64_t line = kSecondCutLine;

  RuleCase At(std::uint64_t firstFindingLine) && {
    line = firstFindingLine;
    return std::move(*this);
  }
};

RuleCase Rule(std::string codes, std::vector<std::string> set, std::vector<std::string> next,
              std::vector<std::string> clear, bool sticky = false, std::string runCodes = "") {
  return RuleCase{std::move(codes), std::move(set),      std::move(next), std::move(clear),
                  sticky,           std::move(runCodes), kSecondCutLine};
}

// A program that starts the way the restart expects, and is at clearance
// on rapid moves everywhere else.
std::vector<std::string> ProgramFor(const RuleCase& row) {
  std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.D1", "T1M06",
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
      // The hole's depth is the last Z text; the tool is back at the height
      // the cycle started from.
      Rule("canned-cycle header-position", {"G81X1.Y1.Z-5.R2.F100"}, {"X2.Y2."}, {"G80", "G00Z5."}),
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
      // Switching the datum shift moves the origin under the tool.
      Rule("work-offset position-unknown", {"G54"}, {}, {"G53", "G00X5.Y5.Z5."}),
      Rule("plane", {"G18"}, {}, {"G17"}),
      Rule("plane", {"G18"}, {"G02X1.Z1.I1.K0.F100"}, {"G17"}),
      Rule("extra-axis", {"G00A0.", "G00A90."}, {}, {"G00A0."}),
      Rule("extra-axis", {"G00A0.", "G00A90."}, {}, {}, true),
      Rule("program-flow", {"N240G79N300"}, {"G00X5.Y5.", "N300G00X5.Y5."}, {}, false,
           "block-references"),
      Rule("coolant", {"M08"}, {}, {"M09"}),
      Rule("header-value", {"G00X1,5Y5."}, {}, {}, false, "unread-codes"),
      Rule("plunge", {"G01Z-2.F100", "G01X3.Y3."}, {}, {"G00Z5."}),
      // After a G91 stretch the last Z text is an increment: the header
      // writes Z-45. while the tool is at Z5.
      Rule("header-position", {"G00X0.Y0.Z50.", "G91G00X20.Y20.", "G00Z-45.", "G90", "G00X40."}, {},
           {"G00X5.Y5.Z5."})
          .At(23),
      Rule("header-position", {"G81X1.Y1.Z-5.R2.F100", "G80"}, {}, {"G00X5.Y5.Z5."}).At(24),
      Rule("header-position", {"G99G81X1.Y1.Z-5.R2.F100", "G80"}, {}, {"G00X5.Y5.Z5."}).At(24),
      Rule("position-unknown", {"G52G00Z0."}, {}, {"G00Z5."}),
      Rule("work-offset position-unknown", {"G59X10."}, {}, {"G53", "G00X5.Y5.Z5."}),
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
    EXPECT_EQ(report.cuts[1].findings[0].line, row.line);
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
      // A feed move cuts without the coolant the program has on.
      {Rule("coolant", {"M08"}, {"G01X5.Y5.F100"}, {"M09"}), FindingLevel::kWarning},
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
      // A comment's Y is read neither by the split nor by the walk: the
      // header writes the Y the words gave (the comment's Y-5. once reached it).
      {"a comment with an axis word", "T1M06", {"G00X1.(Y-5.)"}, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.D1", row.lineFour,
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
  std::vector<std::string> lines = {"%100", "G91", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  lines.resize(kProgramLines, "G00X5.Y5.");
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  WalkSettings settings;
  settings.startState.distance = {91, gcode::kStartStateLine};
  const CheckReport report = CheckOf("PROG.NC", kLimit, settings);
  for (const CutReport& cut : report.cuts) EXPECT_EQ(CodesOf(cut.findings), "");
  const CheckReport usual = CheckOf("PROG.NC", kLimit);
  ASSERT_FALSE(usual.cuts.empty());
  // Moved by increments from wherever it started, the tool is nowhere the
  // program says.
  EXPECT_EQ(CodesOf(usual.cuts[0].findings), "incremental position-unknown");
  EXPECT_EQ(usual.cuts[0].findings[0].line, 2u);
}

// A program that selects no corrector runs without one; every header's N1D1
// selects corrector 1, whose length moves each Z of the next part. A control
// that starts with corrector 1 in force (--start-state D1) restarts it as it
// ran.
TEST(RestartRulesTest, AProgramWithoutACorrectorIsNotRestartedWithOne) {
  CheckFolder folder;
  std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.", "T1M06",
                                    "S1000M03"};
  lines.resize(kProgramLines, "G00X5.Y5.");
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  const CheckReport usual = CheckOf("PROG.NC", kLimit);
  ASSERT_EQ(usual.cuts.size(), 3u);
  for (const CutReport& cut : usual.cuts) {
    ASSERT_EQ(CodesOf(cut.findings), "corrector");
    EXPECT_EQ(cut.findings[0].level, FindingLevel::kError);
    EXPECT_EQ(cut.findings[0].programHas, "no corrector");
    EXPECT_EQ(cut.findings[0].restartGives, "D1");
  }
  WalkSettings settings;
  std::string problem;
  ASSERT_TRUE(ReadStartState("D1", settings.startState, problem)) << problem;
  const CheckReport stated = CheckOf("PROG.NC", kLimit, settings);
  for (const CutReport& cut : stated.cuts) EXPECT_EQ(CodesOf(cut.findings), "");
}

TEST(RestartRulesTest, HeaderTextsAreThoseTheHeaderCarries) {
  CheckFolder folder;
  std::vector<std::string> lines = {"%100", "G90", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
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

// The tool's place as the finding names it: both places, exact decimals
// (a sum of increments equals the text that names the same place), and an
// end below the tool said to be the worst case.
TEST(RestartRulesTest, HeaderPositionNamesBothPlaces) {
  const struct {
    std::vector<std::string> set;
    std::string programHas;
    std::string restartGives;
    bool below;
  } cases[] = {
      {{"G00X0.Y0.Z50.", "G91G00X20.Y20.", "G00Z-45.", "G90", "G00X40."},
       "X40 Y20 Z5",
       "X40 Y20 Z-45",
       true},
      {{"G81X1.Y1.Z-5.R2.F100", "G80"}, "X1 Y1 Z5", "X1 Y1 Z-5", true},
      {{"G99G81X1.Y1.Z-5.R2.F100", "G80"}, "X1 Y1 Z2", "X1 Y1 Z-5", true},
      {{"G00Z-1.", "G91G00Z11.", "G90"}, "X5 Y5 Z10", "X5 Y5 Z11", false},
      // 0.1 + 0.2 is exactly the 0.3 the header writes: no finding.
      {{"G00X0.1Y0.Z5.", "G91G00X0.2", "G90G00Y0."}, "", "", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.programHas);
    CheckFolder folder;
    std::vector<std::string> set = row.set;
    if (row.programHas.empty()) set.back() = "G90G00X0.3Y0.";
    folder.WriteFile("PROG.NC", CrLfLines(ProgramFor(Rule("", set, {}, {"G00X5.Y5.Z5."}))));
    const CheckReport report = CheckOf("PROG.NC", kLimit);
    ASSERT_EQ(report.cuts.size(), 3u);
    const std::vector<Finding>& findings = report.cuts[1].findings;
    if (row.programHas.empty()) {
      EXPECT_EQ(CodesOf(findings), "");
      continue;
    }
    ASSERT_EQ(CodesOf(findings), "header-position");
    EXPECT_EQ(findings[0].programHas, row.programHas);
    EXPECT_EQ(findings[0].restartGives, row.restartGives);
    EXPECT_EQ(findings[0].message.find("below") != std::string::npos, row.below)
        << findings[0].message;
  }
}

// Lead lines 4 and 5 run before the header's moves: a mode they leave in
// force is the one those moves run under.
TEST(RestartRulesTest, HeaderModeNamesTheReplayedLine) {
  const struct {
    std::string line4, line5;
    std::uint64_t line;
    std::string gives;
  } cases[] = {
      {"T1M06", "G91S1000M03", 5, "G91"},
      {"T1M06G70", "S1000M03", 4, "G70"},
      {"T1M06", "G18S1000M03", 5, "G18"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.gives);
    std::vector<std::string> lines = {"%100",    "G90G17G40G80G94G71", "G00X0.Y0.Z5.", row.line4,
                                      row.line5, "G90G17G71"};
    lines.resize(kProgramLines, "G00X5.Y5.");
    CheckFolder folder;
    folder.WriteFile("PROG.NC", CrLfLines(lines));
    const CheckReport report = CheckOf("PROG.NC", kLimit);
    ASSERT_EQ(report.cuts.size(), 3u);
    for (const CutReport& cut : report.cuts) {
      const auto mode = std::find_if(cut.findings.begin(), cut.findings.end(),
                                     [](const Finding& f) { return f.code == "header-mode"; });
      ASSERT_NE(mode, cut.findings.end()) << CodesOf(cut.findings);
      EXPECT_EQ(mode->line, row.line);
      EXPECT_EQ(mode->restartGives, row.gives);
      EXPECT_EQ(mode->level, FindingLevel::kError);
    }
  }
}

// A finding whose state the next part sets again before any block depends
// on it, or whose part ends before one runs, is a note; one part after the
// cut (after line 17) holds the rest of the program.
TEST(RestartRulesTest, TheNextPartMakesNotesOfWhatItSetsAgain) {
  const struct {
    std::vector<std::string> set;   // ending on line 17
    std::vector<std::string> next;  // the rest of the program
    std::string findings;           // code:level at the cut
    std::string line5 = "S1000M03";
  } cases[] = {
      {{"M05"}, {"M02"}, "spindle:note"},
      {{"M05"}, {"S1000M03", "G01X6.F100"}, "spindle:note"},
      // Rapids with the spindle running cut nothing: it matters from the
      // first move into the material.
      {{"M05"}, {"G00X6.", "M02"}, "spindle:note"},
      {{"M05"}, {"G00X6.", "G01X7.F100"}, "spindle:error"},
      {{"S2000"}, {"S2000M03", "G01X6.F100"}, "spindle-speed:note"},
      {{"S2000"}, {"G01X6.F100"}, "spindle-speed:warning"},
      // An S with the spindle stopped, in the program and after a line 5
      // that starts none: it counts from the next spindle start, which the
      // next part gives with its own S.
      {{"M05", "S2000"}, {"G00X6.", "S2000M03", "G01X7.F100"}, "spindle-speed:note", "S1000"},
      {{"M05", "S2000"}, {"G00X6.", "M03", "G01X7.F100"}, "spindle-speed:warning", "S1000"},
      {{"G81X5.Y5.Z-5.R2.F100"}, {"G80", "G00X5.Y5."}, "canned-cycle:note header-position:error"},
      {{"M08"}, {"G00X6.", "M08", "G01X7.F100"}, "coolant:note"},
      {{"M08"}, {"G01X6.F100", "M08"}, "coolant:warning"},
      {{"M08"}, {"G00X6.", "M02"}, "coolant:note"},
      {{"G91"}, {"G90", "G00X5.Y5."}, "incremental:note"},
      {{"G91"}, {"M05", "M02"}, "incremental:note"},
      {{"G91"}, {"G00X1.", "G90"}, "incremental:error"},
      {{"G01G41X5.Y5.F100"}, {"G40", "G00X6."}, "cutter-compensation:error"},
  };
  const auto levelText = [](FindingLevel level) {
    return level == FindingLevel::kError     ? "error"
           : level == FindingLevel::kWarning ? "warning"
                                             : "note";
  };
  for (const auto& row : cases) {
    std::vector<std::string> lines = {"%100", "G90G17G40G80G94G71", "G00X0.Y0.Z5.D1", "T1M06",
                                      row.line5};
    lines.resize(17 - row.set.size(), "G00X5.Y5.");
    lines.insert(lines.end(), row.set.begin(), row.set.end());
    lines.insert(lines.end(), row.next.begin(), row.next.end());
    SCOPED_TRACE(row.findings);
    CheckFolder folder;
    folder.WriteFile("PROG.NC", CrLfLines(lines));
    const CheckReport report = CheckOf("PROG.NC", kLimit);
    ASSERT_EQ(report.cuts.size(), 1u);
    EXPECT_EQ(report.cuts[0].afterLine, 17u);
    std::string findings;
    for (const Finding& finding : report.cuts[0].findings) {
      findings += (findings.empty() ? "" : " ") + finding.code + ":" + levelText(finding.level);
    }
    EXPECT_EQ(findings, row.findings);
    const bool clean = row.findings.find(":error") == std::string::npos &&
                       row.findings.find(":warning") == std::string::npos;
    EXPECT_EQ(IsClean(report.cuts[0].findings), clean);
    // The notes are counted apart from the errors and warnings.
    std::size_t notes = 0;
    for (std::size_t at = 0; (at = row.findings.find(":note", at)) != std::string::npos; ++at) {
      ++notes;
    }
    EXPECT_EQ(CountFindings(report, FindingLevel::kNote), static_cast<int>(notes));
  }
}

}  // namespace
