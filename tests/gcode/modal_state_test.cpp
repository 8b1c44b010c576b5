#include "gcode/modal_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gcode::ModalState;

// The state after the lines, numbered from 1.
ModalState After(const std::vector<std::string>& lines) {
  ModalState state = gcode::DefaultStartState();
  gcode::Block block;
  std::uint64_t number = 0;
  for (const std::string& line : lines) {
    gcode::ReadBlock(line, block);
    gcode::ApplyBlock(state, block, ++number);
  }
  return state;
}

TEST(ModalStateTest, EachGroupKeepsTheLineThatSetIt) {
  const ModalState state = After({"G91", "G01 X1", "G70", "G18 G42", "G95", "M04 M08", "G01 X2"});
  EXPECT_EQ(state.distance.code, 91);
  EXPECT_EQ(state.distance.line, 1u);
  EXPECT_EQ(state.units.code, 70);
  EXPECT_EQ(state.units.line, 3u);
  EXPECT_EQ(state.plane.code, 18);
  EXPECT_EQ(state.compensation.code, 42);
  EXPECT_EQ(state.compensation.line, 4u);
  EXPECT_EQ(state.feedMode.code, 95);
  EXPECT_EQ(state.spindle.code, 4);
  EXPECT_EQ(state.coolant.code, 8);
  EXPECT_EQ(state.motion.line, 7u);
}

TEST(ModalStateTest, StartStateIsTheDocumentedDefault) {
  const ModalState state = gcode::DefaultStartState();
  EXPECT_EQ(state.distance.code, 90);
  EXPECT_EQ(state.plane.code, 17);
  EXPECT_EQ(state.compensation.code, 40);
  EXPECT_EQ(state.cycle.code, 80);
  EXPECT_EQ(state.feedMode.code, 94);
  EXPECT_EQ(state.units.code, 71);
  EXPECT_EQ(state.spindle.code, 5);
  EXPECT_EQ(state.coolant.code, 9);
  EXPECT_EQ(state.workOffset.code, 0);
}

TEST(ModalStateTest, CycleEndsWithG80OrAMotionCode) {
  EXPECT_EQ(After({"G81 X1 Y1 Z-5 R2"}).cycle.code, 81);
  EXPECT_EQ(After({"G81 X1 Y1 Z-5 R2", "X2 Y2"}).cycle.line, 1u);
  EXPECT_EQ(After({"G81 X1 Y1 Z-5 R2", "G80"}).cycle.code, 80);
  EXPECT_EQ(After({"G83 X1 Y1 Z-5 R2", "G00 Z10"}).cycle.code, 80);
}

TEST(ModalStateTest, OffsetsAsThisControlMeansThem) {
  EXPECT_EQ(After({"G54"}).workOffset.code, 54);
  EXPECT_EQ(After({"G54", "G53"}).workOffset.code, 0);
  EXPECT_EQ(After({"G59 X10 Y5"}).workOffset.code, 59);
  EXPECT_EQ(After({"G92 X0 Y0"}).workOffset.code, 92);
  // G92 with S limits the spindle speed: no offset, and no speed change.
  const ModalState limited = After({"S1000 M03", "G92 S3000"});
  EXPECT_EQ(limited.workOffset.code, 0);
  EXPECT_EQ(limited.speed.text, "1000");
  // The words of an offset block are not a move.
  EXPECT_FALSE(After({"G92 Z50"}).position.zKnown);
}

TEST(ModalStateTest, PositionFollowsAbsoluteAndIncrementalMoves) {
  const ModalState state = After({"G00 X10 Y20 Z5", "G91", "G01 X1 Z-7 F100"});
  EXPECT_DOUBLE_EQ(state.position.x.Value(), 11);
  EXPECT_DOUBLE_EQ(state.position.y.Value(), 20);
  EXPECT_DOUBLE_EQ(state.position.z.Value(), -2);
  EXPECT_EQ(state.lastMotionKind, 1);
  EXPECT_TRUE(state.lastMotionSideways);
  EXPECT_EQ(state.lastMotionLine, 3u);
}

// A value's text is kept as written at any length: one longer than most
// (a feed of 30 digits) and a short one after it, each read back whole.
TEST(ModalStateTest, ValueTextsOfEveryLengthAreKeptAsWritten) {
  const std::string longFeed = "123456789012345678901234567890.5";
  EXPECT_EQ(After({"G01 X1 F" + longFeed}).feed.text, longFeed);
  EXPECT_EQ(After({"G01 X1 F" + longFeed, "G01 X2 F800."}).feed.text, "800.");
  EXPECT_EQ(After({"G01 X1 F" + longFeed, "F1234567890123456789012"}).feed.text,
            "1234567890123456789012");
}

TEST(ModalStateTest, ToolWords) {
  const ModalState state = After({"T1 M06", "D3", "G00 B90.", "T02"});
  EXPECT_EQ(state.tool.text, "1");
  EXPECT_EQ(state.selectedTool.text, "02");
  EXPECT_DOUBLE_EQ(state.selectedTool.Value(), 2);
  EXPECT_EQ(state.toolChangeLine, 1u);
  EXPECT_EQ(state.corrector.line, 2u);
}

// An extra axis matters where it stands away from the value it was first
// given, from the line that moved it there.
TEST(ModalStateTest, ExtraAxesAwayFromTheirFirstValue) {
  const struct {
    std::vector<std::string> lines;
    char axis;  // 0 for none
    std::uint64_t line;
  } cases[] = {
      {{"G00 A0. B0."}, 0, 0},
      {{"G00 A0. B0.", "G00 X1.", "G00 A0."}, 0, 0},
      {{"G00 A0. B0.", "G00 A90."}, 'A', 2},
      {{"G00 A0. B0.", "G00 A90.", "G00 A90."}, 'A', 2},
      {{"G00 A0. B0.", "G00 A90.", "G00 A0."}, 0, 0},
      {{"G00 A0. B0.", "G00 B5.", "G00 A7."}, 'A', 3},
      {{"G00 W10.", "G91", "G00 W0."}, 0, 0},
      {{"G00 W10.", "G91", "G00 W-2."}, 'W', 3},
      {{"G91", "G00 C15."}, 'C', 2},
  };
  for (const auto& row : cases) {
    const ModalState state = After(row.lines);
    const std::string name = row.lines.back() + " after " + std::to_string(row.lines.size() - 1);
    EXPECT_EQ(state.extraAxis, row.axis) << name;
    EXPECT_EQ(state.extraAxisLine, row.line) << name;
  }
}

}  // namespace
