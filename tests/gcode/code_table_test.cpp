// Which parts of the state each G and M code changes, seen from outside: a
// block of the code alone is applied to a state in which every group holds
// a value no code gives, and the groups that then differ are listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gcode/modal_state.h"

namespace {

using gcode::CodeSetting;
using gcode::ModalState;

ModalState Sentinel() {
  ModalState state = gcode::DefaultStartState();
  for (CodeSetting* group :
       {&state.motion, &state.cycle, &state.distance, &state.units, &state.plane,
        &state.compensation, &state.feedMode, &state.spindle, &state.coolant, &state.workOffset}) {
    *group = CodeSetting{-1, 999};
  }
  state.tool = {true, "3", 999};
  state.selectedTool = {true, "7", 999};
  return state;
}

// The names of what `text` changes, "unread" when ApplyBlock says it does
// not model it, "none" when it changes nothing.
std::string ChangesOf(const std::string& text) {
  gcode::Block block;
  gcode::ReadBlock(text, block);
  ModalState state = Sentinel();
  const ModalState before = state;
  const gcode::BlockEffect effect = gcode::ApplyBlock(state, block, 1);
  const struct {
    const char* name;
    CodeSetting ModalState::*group;
  } groups[] = {
      {"motion", &ModalState::motion},      {"cycle", &ModalState::cycle},
      {"distance", &ModalState::distance},  {"units", &ModalState::units},
      {"plane", &ModalState::plane},        {"compensation", &ModalState::compensation},
      {"feed-mode", &ModalState::feedMode}, {"spindle", &ModalState::spindle},
      {"coolant", &ModalState::coolant},    {"work-offset", &ModalState::workOffset},
  };
  std::string changes;
  const auto add = [&changes](const char* name) {
    changes += (changes.empty() ? "" : " ") + std::string(name);
  };
  for (const auto& group : groups) {
    if ((state.*group.group).code != (before.*group.group).code) add(group.name);
  }
  if (state.tool.text != before.tool.text) add("tool");
  if (effect.flowCode != 0) add("flow");
  if (effect.unreadWord) add("unread");
  return changes.empty() ? "none" : changes;
}

struct CodeRange {
  int first, last;
  const char* changes;
};

// Every code from 0 to 99 of `letter` against the ranges; the codes of no
// range are unread.
void ExpectCodes(char letter, const std::vector<CodeRange>& ranges) {
  for (int code = 0; code < 100; ++code) {
    std::string expected = "unread";
    for (const CodeRange& range : ranges) {
      if (code >= range.first && code <= range.last) expected = range.changes;
    }
    const std::string text = gcode::CodeText(letter, code);
    EXPECT_EQ(ChangesOf(text), expected) << text;
    gcode::Block block;
    gcode::ReadBlock(text, block);
    EXPECT_EQ(gcode::ModelsWord(block.words[0]), expected != "unread") << text;
  }
}

TEST(CodeTableTest, EachGCodeChangesOnlyItsOwnGroup) {
  ExpectCodes('G', {
                       {0, 3, "motion cycle"},
                       {4, 4, "none"},
                       {9, 9, "none"},
                       {17, 19, "plane"},
                       {40, 42, "compensation"},
                       {52, 52, "none"},  // the tool's place follows it
                       {53, 54, "work-offset"},
                       {59, 59, "work-offset"},
                       {70, 71, "units"},
                       {77, 77, "flow"},
                       {79, 79, "flow"},
                       {80, 89, "cycle"},
                       {90, 91, "distance"},
                       {92, 92, "work-offset"},
                       {93, 95, "feed-mode"},
                       {98, 99, "none"},  // the tool's place follows them
                   });
}

TEST(CodeTableTest, EachMCodeChangesOnlyItsOwnGroup) {
  // M06 loads the selected tool and stops the spindle; M10 and up, the
  // machine maker's, change nothing here, not the motion mode either.
  ExpectCodes('M', {
                       {0, 2, "spindle coolant"},
                       {3, 5, "spindle"},
                       {6, 6, "spindle tool"},
                       {7, 9, "coolant"},
                       {19, 19, "spindle"},
                   });
}

TEST(CodeTableTest, CodesOutsideTheTableAndUnreadAddressesAreSaid) {
  const struct {
    std::string text;
    std::string changes;
  } cases[] = {
      {"G1.", "motion cycle"},  // the whole code 1
      {"G01.0", "motion cycle"}, {"G02.1", "unread"}, {"G112", "unread"},
      {"M130", "unread"},        {"G43H1", "unread"}, {"H1", "unread"},
      {"E80000", "unread"},      {"L5", "unread"},    {"O100", "unread"},
      {"P2.", "unread"},         {"Q3.", "unread"},   {"N10I1.J2.K3.R4.", "none"},
      {"D2S100F100", "none"},    {"T5", "none"},  // only selects the next tool
  };
  for (const auto& row : cases) EXPECT_EQ(ChangesOf(row.text), row.changes) << row.text;
}

TEST(CodeTableTest, AToolChangeLoadsTheToolOfItsBlockOrTheLastSelected) {
  const struct {
    std::vector<std::string> lines;
    std::string inSpindle;  // empty: no tool known
    std::uint64_t line;
  } cases[] = {
      {{"T1M06"}, "1", 1},
      {{"M06T1"}, "1", 1},
      {{"T1", "M06"}, "1", 2},
      {{"T1M06", "T2"}, "1", 1},  // T2 is selected for the next change
      {{"T1M06", "T2", "S100M03", "M06"}, "2", 4},
      {{"M06"}, "", 1},
  };
  for (const auto& row : cases) {
    ModalState state = gcode::DefaultStartState();
    gcode::Block block;
    std::uint64_t number = 0;
    for (const std::string& line : row.lines) {
      gcode::ReadBlock(line, block);
      gcode::ApplyBlock(state, block, ++number);
    }
    const std::string name = row.lines.back();
    EXPECT_EQ(state.tool.set, !row.inSpindle.empty()) << name;
    EXPECT_EQ(state.tool.text, row.inSpindle) << name;
    EXPECT_EQ(state.tool.line, row.line) << name;
    EXPECT_EQ(state.spindle.code, 5) << name;
  }
  // A block that changes the tool and starts the spindle leaves it running.
  ModalState state = gcode::DefaultStartState();
  gcode::Block block;
  gcode::ReadBlock("T2M06S1000M03", block);
  gcode::ApplyBlock(state, block, 1);
  EXPECT_EQ(state.spindle.code, 3);
  EXPECT_EQ(state.tool.text, "2");
}

}  // namespace
