#include "split/renumber.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct RenumberRow {
  std::string currentLine;
  std::string blockRest;
  std::string outputLine;
};

// The bytes the output line puts into the part: its N word, then the rest.
std::string Written(const OutputLine& line) {
  std::string bytes(line.numberWord.View());
  bytes.append(line.rest);
  return bytes;
}

// currentLine is a view: `line` must outlive the state.
SplitState StateWith(std::string_view line, Number blockNumber, Number linesCopied) {
  SplitState state;
  state.currentLine = line;
  state.blockNumber = blockNumber;
  state.linesCopied = linesCopied;
  return state;
}

TEST(RenumberBlock, StripsTheFirstByteAndItsDigitsWhenTheLineHoldsAnN) {
  // Block number 12, a line after the first two of the run.
  const RenumberRow rows[] = {
      {"N10G01X5.", "G01X5.", "N12G01X5."},
      {"N0010 G01", " G01", "N12 G01"},
      {"G01X5.", "G01X5.", "N12G01X5."},
      {"", "", "N12"},
      {"N123", "", "N12"},
      {"N12345678G1", "8G1", "N128G1"},
      {" N10G1", "N10G1", "N12N10G1"},
      {"G01N5", "N5", "N12N5"},
      {"(TEXT N)", "TEXT N)", "N12TEXT N)"},
      {"%100", "%100", "N12%100"},
      {"n10g01", "n10g01", "N12n10g01"},
      {"N1", "", "N12"},
      // The letter N alone has nothing to keep after it.
      {"N", "", "N12"},
  };
  for (const RenumberRow& row : rows) {
    SplitState state = StateWith(row.currentLine, 12, 2);
    RenumberBlock(state);
    EXPECT_EQ(state.blockRest, row.blockRest) << "line \"" << row.currentLine << '"';
    EXPECT_EQ(Written(state.outputLine), row.outputLine) << "line \"" << row.currentLine << '"';
    EXPECT_EQ(state.currentLine, row.currentLine);
    EXPECT_EQ(state.blockNumber, 12);
  }
}

TEST(RenumberBlock, NumberTextHasNoLeadingBlank) {
  const struct {
    Number blockNumber;
    std::string outputLine;
  } rows[] = {{8, "N8X1."}, {100, "N100X1."}, {1, "N1X1."}, {9999999, "N9999999X1."}};
  for (const auto& row : rows) {
    SplitState state = StateWith("N5X1.", row.blockNumber, 100);
    RenumberBlock(state);
    EXPECT_EQ(Written(state.outputLine), row.outputLine) << "block number " << row.blockNumber;
  }
}

TEST(RenumberBlock, FirstTwoLinesOfTheRunStayUnchanged) {
  const struct {
    std::string line;
    Number blockNumber;
    Number linesCopied;
    std::string blockRest;
  } rows[] = {
      {"%100", -1, 0, "%100"},
      {"N10G90", 0, 1, "G90"},
      {"N", -1, 0, ""},
      // Line 2 of the run opening a later part, block number 8.
      {"N20T1M6", 8, 1, "T1M6"},
  };
  for (const auto& row : rows) {
    SplitState state = StateWith(row.line, row.blockNumber, row.linesCopied);
    RenumberBlock(state);
    EXPECT_EQ(Written(state.outputLine), row.line) << "lines copied " << row.linesCopied;
    EXPECT_EQ(state.blockRest, row.blockRest) << "line \"" << row.line << '"';
  }
}

TEST(RenumberBlock, TheThirdLineIsRenumbered) {
  SplitState state = StateWith("N30X1.", 1, 2);
  RenumberBlock(state);
  EXPECT_EQ(Written(state.outputLine), "N1X1.");
}

}  // namespace
