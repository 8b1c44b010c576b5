// The cuts guessed from the limit, held to the cuts of the plan itself, and
// the walk on guesses that prove wrong, whose report must be the one of the
// walk that waits for the plan.
#include "restart_check/cut_guess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "check_folder.h"
#include "restart_check/json_report.h"
#include "restart_check/plan_progress.h"
#include "restart_check/restart_walk.h"
#include "restart_check/split_plan.h"
#include "textfile/file_system.h"

namespace {

constexpr const char* kInput = "PROG.NC";

// A program of `lines` lines as the file holds them. Every 97th line is
// longer than 255 bytes, and is read as two lines; the others are plain
// moves, with a program-number line and a comment now and then.
std::string ProgramOf(std::size_t lines) {
  std::vector<std::string> program = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06",
                                      "S1000M03"};
  for (std::size_t i = program.size(); i < lines; ++i) {
    if (i % 97 == 0) {
      program.push_back("G01X1.Y2.(" + std::string(280, 'L') + ")");
    } else if (i % 211 == 0) {
      program.push_back("%" + std::to_string(i));
    } else if (i % 13 == 0) {
      program.push_back("(PASS " + std::to_string(i) + ")");
    } else {
      program.push_back("G01X" + std::to_string(i % 50) + ".5Y-" + std::to_string(i % 7) + ".");
    }
  }
  program.resize(lines);
  return CrLfLines(program);
}

struct PlannedCuts {
  std::vector<std::uint64_t> lines;
  SplitPlan plan;
};

PlannedCuts CutsOfThePlan(const std::string& limit) {
  PlannedCuts cuts;
  cuts.plan = PlanSplit(kInput, limit, RealFileSystem(),
                        [&](const RecordedPart&, std::size_t, std::uint64_t lastLine) {
                          cuts.lines.push_back(lastLine);
                        });
  return cuts;
}

TEST(CutGuessTest, IsWhereThePlanCuts) {
  const struct {
    std::size_t lines;
    std::string limit;
  } cases[] = {
      // One line a part after the first, until part 999 is full.
      {1200, "13"},   {2500, "14"},   {3000, "20"},      {3000, "64"},
      {3000, "0512"}, {3000, "2999"}, {3000, "9999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + c.limit + ", " + std::to_string(c.lines) + " lines");
    CheckFolder folder;
    folder.WriteFile(kInput, ProgramOf(c.lines));
    const PlannedCuts planned = CutsOfThePlan(c.limit);
    const std::optional<CutGuess> guess = GuessCuts(c.limit);
    ASSERT_TRUE(guess.has_value());
    ASSERT_LE(planned.lines.size(), guess->cuts);
    for (std::size_t i = 0; i < planned.lines.size(); ++i) {
      ASSERT_EQ(guess->CutLine(i), planned.lines[i]) << "cut " << i;
    }
    if (planned.plan.partLimitReached) {
      EXPECT_EQ(planned.lines.size(), guess->cuts);
    } else {
      // The next cut guessed would follow the last line, or lie beyond it.
      EXPECT_TRUE(planned.lines.size() == guess->cuts ||
                  guess->CutLine(planned.lines.size()) >= planned.plan.inputLines);
    }
  }
}

// The report of the walk on `guess` (none: the walk waits for the plan), as
// the check makes it.
CheckReport WalkedOn(const std::string& limit, const CutGuess* guess, bool keepPath = false) {
  CheckReport report;
  report.input = kInput;
  report.limit = limit;
  WalkSettings settings;
  settings.keepPath = keepPath;
  PlanProgress progress;
  std::thread planner([&] { progress.Run(kInput, limit, RealFileSystem()); });
  SplitPlan plan = WalkProgram(kInput, progress, settings, RealFileSystem(), report, guess);
  planner.join();
  report.parts = std::move(plan.parts);
  return report;
}

TEST(CutGuessTest, AWalkOnAWrongGuessGivesTheReportOfTheWalkThatWaits) {
  CheckFolder folder;
  folder.WriteFile(kInput, ProgramOf(700));
  const std::string limit = "64";
  const CutGuess right = *GuessCuts(limit);
  const CheckReport waited = WalkedOn(limit, nullptr, true);
  ASSERT_GT(waited.cuts.size(), 5u);
  ASSERT_FALSE(waited.path.empty());
  const std::string expected = JsonReport(waited);
  const auto with = [&](auto change) {
    CutGuess guess = right;
    change(guess);
    return guess;
  };
  const struct {
    std::string name;
    CutGuess guess;
  } cases[] = {
      {"right", right},
      {"first cut a line late", with([](CutGuess& g) { ++g.firstCut; })},
      {"first cut a line early", with([](CutGuess& g) { --g.firstCut; })},
      {"parts a line short", with([](CutGuess& g) { --g.partLines; })},
      {"too few cuts", with([](CutGuess& g) { g.cuts = 3; })},
      {"no cut", with([](CutGuess& g) { g.cuts = 0; })},
      {"the first cut beyond the end", with([](CutGuess& g) { g.firstCut = 100000; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckReport walked = WalkedOn(limit, &c.guess, true);
    EXPECT_EQ(JsonReport(walked), expected);
    EXPECT_EQ(walked.path.size(), waited.path.size());
  }
}

TEST(CutGuessTest, NoCutFollowsTheLastLine) {
  // At 512 the first part holds 509 lines: a program of 509 lines is one
  // part, though the guess cuts after its last line.
  for (const std::size_t lines : {508, 509, 510}) {
    SCOPED_TRACE(std::to_string(lines) + " lines");
    CheckFolder folder;
    // Lines of 300 bytes would be read as two: plain moves only.
    std::vector<std::string> program(lines, "G01X1.Y2.");
    folder.WriteFile(kInput, CrLfLines(program));
    const CutGuess guess = *GuessCuts("512");
    EXPECT_EQ(JsonReport(WalkedOn("512", &guess)), JsonReport(WalkedOn("512", nullptr)));
    EXPECT_EQ(CheckOf(kInput, "512").cuts.size(), lines > 509 ? 1u : 0u);
  }
}

}  // namespace
