#include "split/tracking.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScanProgramNumber, TakesUpToSevenDigitsAfterTheFirstPercent) {
  const struct {
    std::string line;
    Number programNumber;
  } rows[] = {
      {"%100", 100},
      {"%0012", 12},
      {"%12345678", 1234567},
      {"%A12", 0},
      {"(50%)", 0},
      {"G01X5", 5},
      {"12%34%56", 34},
      {"", 5},
      // A bare "%" opening or closing a program, and a "%" at a line's end.
      {"%", 0},
      {"G01%", 0},
  };
  for (const auto& row : rows) {
    SplitState state;
    state.programNumber = 5;
    state.currentLine = row.line;
    ScanProgramNumber(state);
    EXPECT_EQ(state.programNumber, row.programNumber) << "line \"" << row.line << '"';
    EXPECT_EQ(state.currentLine, row.line);
  }
}

TEST(ScanAxisWords, KeepsTheValueTextAfterTheFirstOfEachLetter) {
  const struct {
    std::string line;
    std::string x, y, z;
  } rows[] = {
      {"N10G01X12.5Y-3.Z-10.", "12.5", "-3.", "-10."},
      {"N10G00Z+5", "1.", "2.", "+5"},
      {"N10X", "1.", "2.", "3."},
      {"N10X 5", "1.", "2.", "3."},
      {"N10X=5", "1.", "2.", "3."},
      {"N10X1234567890Y1", "123456789", "1", "3."},
      {"N10X1,5Y2/3", "1,5", "2/3", "3."},
      {"(FIXTURE) X5", "1.", "2.", "3."},
      {"G01 X5 X7", "5", "2.", "3."},
      {"g01x5", "1.", "2.", "3."},
      {"N20G01X10.Y20.(KEY 2)", "10.", "20.", "3."},
      {"Z", "1.", "2.", "3."},
  };
  for (const auto& row : rows) {
    SplitState state;
    state.axisText = {"1.", "2.", "3."};
    state.currentLine = row.line;
    ScanAxisWords(state);
    EXPECT_EQ(state.axisText[0], row.x) << "line \"" << row.line << '"';
    EXPECT_EQ(state.axisText[1], row.y) << "line \"" << row.line << '"';
    EXPECT_EQ(state.axisText[2], row.z) << "line \"" << row.line << '"';
  }
}

TEST(ReadAxisValue, ReadsOnlyAtTheGivenLetter) {
  SplitState state;
  state.axisText = {"1.", "2.", "3."};
  state.currentLine = "X5Y6X7";
  ReadAxisValue(state, 0, 4);  // the second X
  EXPECT_EQ(state.axisText[0], "7");
  ReadAxisValue(state, 2, 2);  // at the Y, stored as the Z text
  EXPECT_EQ(state.axisText[2], "6");
  EXPECT_EQ(state.axisText[1], "2.");
  ReadAxisValue(state, 1, 5);  // the last byte: nothing after it
  EXPECT_EQ(state.axisText[1], "2.");
}

}  // namespace
