// The words --start-state takes, and the reason given for each it refuses.
#include "restart_check/start_state_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A single refused word refuses the whole list, and the message names that word rather than the
// first: "G90 G43" is refused for G43. Text that does not read as words at all, such as X=5 or the
// lower-case g91, is quoted whole instead.
TEST(StartStateWordsTest, TakesTheStatesOfTheModelledGroupsOnly) {
  const struct {
    std::string words;
    std::string problem;  // empty: taken
  } cases[] = {
      {"G70 G91", ""},
      {"G54", ""},
      {"G18 G42 G95 G53 G80 G00", ""},
      {"M05 M09", ""},
      {"D1 G70", ""},
      {"G20",
       "ncsplit: --start-state: G20: the check does not model it, so it cannot start from it\n"},
      {"G90 G43", "ncsplit: --start-state: G43: the check does not model it"},
      {"G02.1", "ncsplit: --start-state: G02.1: the check does not model it"},
      {"M10", "ncsplit: --start-state: M10: the check does not model it"},
      {"G04", "ncsplit: --start-state: G04: it does something once"},
      {"G79", "ncsplit: --start-state: G79: it does something once"},
      {"M06", "ncsplit: --start-state: M06: it does something once"},
      {"M02", "ncsplit: --start-state: M02: it does something once"},
      {"G92", "ncsplit: --start-state: G92: a shift or preset is nothing without its values"},
      {"G59", "ncsplit: --start-state: G59: a shift or preset"},
      {"M03", "ncsplit: --start-state: M03: the M02 that ends each part stops the spindle"},
      {"M08", "ncsplit: --start-state: M08: the M02 that ends each part stops"},
      {"T1", "ncsplit: --start-state: T1: only G and M codes and a D corrector are a start state"},
      {"G90 X5.", "ncsplit: --start-state: X5.: only G and M codes"},
      {"X=5", "ncsplit: --start-state: 'X=5' is not a list of words"},
      {"g91", "ncsplit: --start-state: 'g91' is not a list of words"},
  };
  for (const auto& row : cases) {
    // A fresh state for each row, so that no row starts from the words an earlier one set.
    gcode::ModalState state = gcode::DefaultStartState();
    std::string problem;
    const bool taken = ReadStartState(row.words, state, problem);
    EXPECT_EQ(taken, row.problem.empty()) << row.words << ": " << problem;
    // rfind with position 0 matches only at the start, so a row may give just the beginning of its
    // message: the row of G43 stops before the tail that the row of G20 spells out. An empty
    // problem matches any text, so for the words taken it is the check above that decides.
    EXPECT_EQ(problem.rfind(row.problem, 0), 0u) << row.words << ": " << problem;
  }
}

TEST(StartStateWordsTest, TheWordsTakenAreTheStartState) {
  gcode::ModalState state = gcode::DefaultStartState();
  std::string problem;
  ASSERT_TRUE(ReadStartState("G70 G54 G18", state, problem)) << problem;
  EXPECT_EQ(state.units.code, 70);
  EXPECT_EQ(state.workOffset.code, 54);
  EXPECT_EQ(state.plane.code, 18);
  // No word given names the distance mode, so it keeps the 90 of the default state.
  EXPECT_EQ(state.distance.code, 90);
  EXPECT_FALSE(state.corrector.set);
  // A corrector the control has in force before the program selects one.
  ASSERT_TRUE(ReadStartState("D3", state, problem)) << problem;
  // The corrector is held as a flag and the digits as text, without the D, unlike the numeric
  // codes of the groups above.
  EXPECT_TRUE(state.corrector.set);
  EXPECT_EQ(state.corrector.text, "3");
}

}  // namespace
