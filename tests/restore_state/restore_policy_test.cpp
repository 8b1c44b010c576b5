// --restore-state: the parts the split writes with the restoring header, the
// cuts it moves back to a line whose state a header can rebuild, and the
// parts it must cut at the limit.
#include "restore_state/restore_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_folder.h"
#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "growing_input.h"
#include "split/run_split.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"

namespace {

// Limit 30: the first part holds input lines 1 to 27, every later one 13
// (a restoring header has fourteen lines, a trailer two).
constexpr const char* kLimit = "30";

// Feed moves at Z-1 from line 9 on, line k to X k, Y 10.
std::vector<std::string> Milling(std::size_t lines) {
  std::vector<std::string> program = {"%1",     "G90G17G40G80G94G71", "G00X0.Y0.Z50.",
                                      "T1M06",  "S1000M03",           "G00X10.Y10.",
                                      "G00Z2.", "G01Z-1.F100"};
  for (std::size_t k = program.size() + 1; k <= lines; ++k) {
    program.push_back("G01X" + std::to_string(k) + ".Y10.");
  }
  return program;
}

struct Split {
  std::vector<std::string> parts;  // the bytes of each part, in order
  std::vector<std::uint64_t> cuts;
  std::vector<std::size_t> atLimit;
};

// The split of PROG.NC at kLimit in the current folder, cut where `policy`
// asks; raises what the run raises, the files left to `files`.
void SplitWith(CutPolicy& policy, FileTable& files) {
  ScreenModel screen(80);
  StringKeySource keys{std::string()};
  keys.TypeAheadLine("PROG.NC");
  keys.TypeAheadLine(kLimit);
  ScreenConsole console(screen, keys);
  RunSplitWithCuts(console, files, policy);
}

Split SplitRestoring(const CheckFolder& folder, const std::vector<std::string>& program) {
  folder.WriteFile("PROG.NC", CrLfLines(program));
  RestorePolicy policy(RealFileSystem(), WalkSettings{}, gcode::ExactDecimal());
  {
    FileTable files;
    SplitWith(policy, files);
  }
  Split split{{}, policy.CutLines(), policy.PartsCutAtTheLimit()};
  for (const auto& [name, bytes] : folder.Files()) {
    if (name != "PROG.NC") split.parts.push_back(bytes);
  }
  return split;
}

TEST(RestorePolicyTest, EveryPartAfterTheFirstOpensWithTheStateOfItsCut) {
  CheckFolder folder;
  const Split split = SplitRestoring(folder, Milling(35));
  ASSERT_EQ(split.cuts, (std::vector<std::uint64_t>{27}));
  EXPECT_TRUE(split.atLimit.empty());
  ASSERT_EQ(split.parts.size(), 2u);
  // The part before the cut retracts to the clearance, absolute.
  const std::string trailer = "N25G01X27.Y10.\r\nN26G90G00Z50.\r\nN27M02\r\n";
  ASSERT_GE(split.parts[0].size(), trailer.size());
  EXPECT_EQ(split.parts[0].substr(split.parts[0].size() - trailer.size()), trailer);
  const std::vector<std::string> second = {"START",
                                           "%2",
                                           "N1G40G80G90G17G94G71",
                                           "N2T1M06",
                                           "N3",
                                           "N4",
                                           "N5S1000M03",
                                           "N6M09",
                                           "N7G00Z50.",
                                           "N8X27.Y10.",
                                           "N9G01Z19.F200",
                                           "N10Z-1.F100",
                                           "N11G17G94F100",
                                           "N12G90G01",
                                           "N13G01X28.Y10."};
  EXPECT_EQ(split.parts[1].substr(0, CrLfLines(second).size()), CrLfLines(second));
}

// The header climbs to, and the trailer retracts to, the highest Z the
// program has had the tool at so far, even at a line that the next line
// moves away from.
TEST(RestorePolicyTest, TheClearanceIsTheHighestZSoFar) {
  std::vector<std::string> program = Milling(35);
  program[5] = "G00X10.Y10.Z90.";  // line 6, and line 7 goes down to Z2
  CheckFolder folder;
  const Split split = SplitRestoring(folder, program);
  ASSERT_EQ(split.cuts, (std::vector<std::uint64_t>{27}));
  ASSERT_EQ(split.parts.size(), 2u);
  const std::string trailer = "N26G90G00Z90.\r\nN27M02\r\n";
  ASSERT_GE(split.parts[0].size(), trailer.size());
  EXPECT_EQ(split.parts[0].substr(split.parts[0].size() - trailer.size()), trailer);
  EXPECT_NE(split.parts[1].find("\r\nN7G00Z90.\r\n"), std::string::npos) << split.parts[1];
}

// After a tool change the tool's place is known again only once X, Y and Z
// have each had an absolute move: until then no cut can be restored.
TEST(RestorePolicyTest, AfterAToolChangeEachAxisMustBePlacedAgain) {
  const struct {
    const char* what;
    const char* line22;
    std::uint64_t cut;
  } rows[] = {
      {"X and Y placed again, Z not", "G01X22.Y10.", 19},
      {"Z placed again at line 22", "G00Z5.", 27},
  };
  for (const auto& row : rows) {
    std::vector<std::string> program = Milling(35);
    program[19] = "T2M06";    // line 20
    program[20] = "G00X21.";  // line 21
    program[21] = row.line22;
    CheckFolder folder;
    const Split split = SplitRestoring(folder, program);
    ASSERT_GE(split.cuts.size(), 1u) << row.what;
    EXPECT_EQ(split.cuts[0], row.cut) << row.what;
  }
}

TEST(RestorePolicyTest, ACutInsideCompensationMovesBackToTheLineBeforeIt) {
  std::vector<std::string> program = Milling(45);
  program[19] = "G01G41X20.Y10.D1";  // line 20
  program[30] = "G01G40X31.Y10.";    // line 31
  CheckFolder folder;
  const Split split = SplitRestoring(folder, program);
  ASSERT_GE(split.cuts.size(), 1u);
  EXPECT_EQ(split.cuts[0], 19u);
  EXPECT_TRUE(split.atLimit.empty());
}

// Compensation from line 8 to the end: part 1 goes back to line 7, and part
// 2 (lines 8 to 20) has no line to go back to.
TEST(RestorePolicyTest, APartWithNoRestorableLineIsCutAtTheLimitAndNamed) {
  std::vector<std::string> program = Milling(45);
  program[7] = "G01G41Z-1.F100D1";
  CheckFolder folder;
  const Split split = SplitRestoring(folder, program);
  ASSERT_GE(split.cuts.size(), 2u);
  EXPECT_EQ(split.cuts[0], 7u);
  EXPECT_EQ(split.cuts[1], 20u);
  ASSERT_FALSE(split.atLimit.empty());
  EXPECT_EQ(split.atLimit[0], 2u);
  // Each part cut at the limit opens with the place at its cut: the cut
  // after line 20 is known only once the plan is past line 27, the one
  // after line 33 as the plan passes it.
  ASSERT_GE(split.cuts.size(), 3u);
  EXPECT_EQ(split.cuts[2], 33u);
  ASSERT_GE(split.parts.size(), 4u);
  EXPECT_NE(split.parts[2].find("\r\nN8X20.Y10.\r\n"), std::string::npos);
  EXPECT_NE(split.parts[3].find("\r\nN8X33.Y10.\r\n"), std::string::npos);
}

// The plan reads the input on its own while the copy runs: lines the copy
// meets beyond those the plan read stop the run, the parts so far kept.
TEST(RestorePolicyTest, AnInputThatGrowsWhileItIsSplitStopsTheRun) {
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(Milling(20)));
  RestorePolicy policy(RealFileSystem(), WalkSettings{}, gcode::ExactDecimal());
  GrowingInput<RestorePolicy> growing(policy, folder, CrLfLines(Milling(40)));
  FileTable files;
  EXPECT_THROW(SplitWith(growing, files), InputChanged);
  EXPECT_EQ(files.CloseAll(), std::nullopt);
  // The plan read 20 lines: the copy stops at line 21, in the first part.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : folder.Files()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"NUM_____.1--", "PROG.NC"}));
}

TEST(RestorePolicyTest, WhyAStateCannotBeRebuilt) {
  const struct {
    const char* what;
    void (*change)(gcode::ModalState&);
    bool placeKnown;
    bool restorable;
  } rows[] = {
      {"milling", [](gcode::ModalState&) {}, true, true},
      {"incremental", [](gcode::ModalState& s) { s.distance.code = 91; }, true, true},
      {"compensation", [](gcode::ModalState& s) { s.compensation.code = 41; }, true, false},
      {"a cycle", [](gcode::ModalState& s) { s.cycle.code = 81; }, true, false},
      {"an arc", [](gcode::ModalState& s) { s.motion.code = 2; }, true, false},
      {"a preset", [](gcode::ModalState& s) { s.workOffset.code = 92; }, true, false},
      {"an unknown place", [](gcode::ModalState&) {}, false, false},
  };
  for (const auto& row : rows) {
    gcode::ModalState state = gcode::DefaultStartState();
    row.change(state);
    EXPECT_EQ(!WhyNotRestorable(state, row.placeKnown).has_value(), row.restorable) << row.what;
  }
}

}  // namespace
