#include "split/renumber.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "numtext/number_to_text.h"
#include "textfile/line_view.h"

namespace {

struct RenumberRow {
  std::string currentLine;
  std::string blockRest;
  std::string outputLine;
  // What the run wrote before a line that does not begin with its own N word
  // was kept whole: the first byte and the digits after it went whenever the
  // line held an N anywhere, and a slash went behind the number. Empty where
  // the line is written as it always was.
  std::string formerly = {};
};

// The bytes the output line puts into the part: its N word, then the rest.
std::string Written(const OutputLine& line) {
  std::string bytes(line.numberWord);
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

TEST(RenumberBlock, ReplacesTheOwnNumberWordAndKeepsEveryOtherWord) {
  // Block number 12, a line after the first two of the run.
  const RenumberRow rows[] = {
      {"N10G01X5.", "G01X5.", "N12G01X5."},
      {"N0010 G01", " G01", "N12 G01"},
      {"G01X5.", "G01X5.", "N12G01X5."},
      {"", "", "N12"},
      {"N123", "", "N12"},
      {"N12345678G1", "8G1", "N128G1"},
      {" N10G1", "G1", "N12G1", "N12N10G1"},
      {"\t N10G1", "G1", "N12G1", "N12 N10G1"},
      {"  G01X5.", "  G01X5.", "N12  G01X5."},
      {"G01N5", "G01N5", "N12G01N5", "N12N5"},
      {"(TEXT N)", "(TEXT N)", "N12(TEXT N)", "N12TEXT N)"},
      {"T01 M06 (ToolNumber)", "T01 M06 (ToolNumber)", "N12T01 M06 (ToolNumber)",
       "N12 M06 (ToolNumber)"},
      {"G17 G40 G80 (NO COMP)", "G17 G40 G80 (NO COMP)", "N12G17 G40 G80 (NO COMP)",
       "N12 G40 G80 (NO COMP)"},
      {"G90 (ABSOLUTE ON)", "G90 (ABSOLUTE ON)", "N12G90 (ABSOLUTE ON)", "N12 (ABSOLUTE ON)"},
      {"(CONTOUR N1)", "(CONTOUR N1)", "N12(CONTOUR N1)", "N12CONTOUR N1)"},
      {"/N100G00Z50.", "G00Z50.", "/N12G00Z50.", "N12N100G00Z50."},
      {"/G01X5.", "G01X5.", "/N12G01X5.", "N12/G01X5."},
      {"/ N100G00Z50.", "G00Z50.", "/N12G00Z50.", "N12 N100G00Z50."},
      {"/", "", "/N12", "N12/"},
      {"%100", "%100", "N12%100"},
      {"n10g01", "n10g01", "N12n10g01"},
      {"N1", "", "N12"},
      // The letter N alone has nothing to keep after it.
      {"N", "", "N12"},
      {"/N", "", "/N12", "N12N"},
  };
  for (const RenumberRow& row : rows) {
    SplitState state = StateWith(row.currentLine, 12, 2);
    NumberWords words;
    RenumberBlock(state, words);
    EXPECT_EQ(state.blockRest, row.blockRest) << "line \"" << row.currentLine << '"';
    EXPECT_EQ(Written(state.outputLine), row.outputLine) << "line \"" << row.currentLine << '"';
    EXPECT_EQ(state.blockDelete, row.currentLine.substr(0, row.currentLine.starts_with('/')))
        << "line \"" << row.currentLine << '"';
    EXPECT_EQ(state.currentLine, row.currentLine);
    EXPECT_EQ(state.blockNumber, 12);
  }
}

// The digits of an N word past the seventh are kept, and the check names
// the lines where they are.
TEST(RenumberBlock, KeepsTheDigitsOfALongNumberWordPastTheSeventh) {
  const struct {
    const char* line;
    bool keeps;
  } rows[] = {
      {"N12345678G1", true}, {"N1234567G1", false},   {"N1234567", false}, {" N123456789", true},
      {"/N12345678", true},  {"G01N12345678", false}, {"N", false},        {"", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(KeepsDigitsOfOwnNumberWord(row.line), row.keeps) << "line \"" << row.line << '"';
  }
}

TEST(RenumberBlock, NumberTextHasNoLeadingBlank) {
  const struct {
    Number blockNumber;
    std::string outputLine;
  } rows[] = {{8, "N8X1."}, {100, "N100X1."}, {1, "N1X1."}, {9999999, "N9999999X1."}};
  for (const auto& row : rows) {
    SplitState state = StateWith("N5X1.", row.blockNumber, 100);
    NumberWords words;
    RenumberBlock(state, words);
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
    NumberWords words;
    RenumberBlock(state, words);
    EXPECT_EQ(Written(state.outputLine), row.line) << "lines copied " << row.linesCopied;
    EXPECT_EQ(state.blockRest, row.blockRest) << "line \"" << row.line << '"';
  }
}

// The N word of one line is made from the word of the line before when the
// number goes up by one or stays; across every carry, after a jump back to
// 8, at 2^24 and for numbers that are not whole, it is the word of the
// number itself.
TEST(RenumberBlock, NumberWordFollowsTheBlockNumberFromLineToLine) {
  const struct {
    Number blockNumber;
    const char* written;
  } steps[] = {
      {1, "N1X1."},
      {2, "N2X1."},
      {9, "N9X1."},
      {10, "N10X1."},
      {11, "N11X1."},
      {99, "N99X1."},
      {100, "N100X1."},
      {8, "N8X1."},
      {8, "N8X1."},
      {9, "N9X1."},
      {10, "N10X1."},
      {999999, "N999999X1."},
      {1000000, "N1000000X1."},
      {16777215, "N16777215X1."},
      {16777216, "N16777216X1."},
      {16777216, "N16777216X1."},
      {0, "N0X1."},
      {1, "N1X1."},
      {7.5f, "N7.5X1."},
      {8.5f, "N8.5X1."},
      {9, "N9X1."},
      {-1, "N1X1."},
      {0, "N0X1."},
      {12, "N12X1."},
      {13, "N13X1."},
  };
  SplitState state;
  NumberWords words;
  state.linesCopied = 2;
  state.currentLine = "N5X1.";
  for (const auto& step : steps) {
    state.blockNumber = step.blockNumber;
    RenumberBlock(state, words);
    EXPECT_EQ(Written(state.outputLine), step.written) << "block number " << step.blockNumber;
  }
}

// Block numbers counted up one by one as the run counts them, with parts
// restarting at 8: every word is the number's text after its sign position.
TEST(RenumberBlock, NumberWordOfEveryCountedLineIsItsNumberText) {
  SplitState state;
  NumberWords words;
  state.linesCopied = 2;
  state.currentLine = "G01";
  for (int part = 0; part < 3; ++part) {
    for (Number number = 8; number <= 120000; ++number) {
      state.blockNumber = number;
      RenumberBlock(state, words);
      std::string expected("N");
      expected.append(NumberToText(number, FailPlace{1}), 1).append("G01");
      if (Written(state.outputLine) != expected) {
        FAIL() << "block number " << number << " gave " << Written(state.outputLine);
      }
    }
  }
}

TEST(RenumberBlock, TheThirdLineIsRenumbered) {
  SplitState state = StateWith("N30X1.", 1, 2);
  NumberWords words;
  RenumberBlock(state, words);
  EXPECT_EQ(Written(state.outputLine), "N1X1.");
}

// A line as the file layer hands it out: its bytes, then slack. The slack
// holds digits, so that a count of the N word's digits that ran on past the
// line's end would show.
class LineInBuffer {
 public:
  explicit LineInBuffer(std::string_view line) : bytes_(line) {
    bytes_.append(kLineViewSlack, '7');
  }
  LineView View() const { return LineView(std::string_view(bytes_.data(), Size())); }
  std::size_t Size() const { return bytes_.size() - kLineViewSlack; }

 private:
  std::string bytes_;
};

// The same view: the same bytes at the same place.
bool SameView(std::string_view a, std::string_view b) {
  return a.data() == b.data() && a.size() == b.size();
}

// Every mix of a slash, blanks, an N, up to nine digits and what may follow
// them, at the first lines of the run and later, with block numbers that
// move on, stay, carry, jump and leave the whole numbers.
TEST(RenumberLineView, SetsWhatRenumberBlockSetsForEveryKindOfLine) {
  const std::string_view prefixes[] = {"", "/", " ", "/ ", "\t", "n", "G"};
  const std::string_view letters[] = {"N", ""};
  const std::string_view tails[] = {"", "G1", "X-1.5", " N5", "%1", "/", "(N9)"};
  const Number numbers[] = {8, 9, 10, 10, 99, 100, 8, 1, 9999999, 10000000, 16777216, 7.5f, -1};
  const Number linesCopied[] = {0, 1, 2, 3};
  std::vector<std::string> lines;
  for (const std::string_view prefix : prefixes) {
    for (const std::string_view letter : letters) {
      for (std::size_t digits = 0; digits <= 9; ++digits) {
        for (const std::string_view tail : tails) {
          std::string line(prefix);
          line.append(letter).append(std::string("1234567890").substr(0, digits)).append(tail);
          lines.push_back(line);
        }
      }
    }
  }
  NumberWords referenceWords;
  NumberWords fastWords;
  std::size_t step = 0;
  for (const std::string& text : lines) {
    for (const Number copied : linesCopied) {
      const LineInBuffer line(text);
      SplitState reference =
          StateWith(line.View().Bytes(), numbers[step % std::size(numbers)], copied);
      SplitState fast = reference;
      ++step;
      RenumberBlock(reference, referenceWords);
      RenumberLineView(fast, fastWords, line.View());
      const std::string where = "line \"" + text + "\", lines copied " + std::to_string(copied);
      EXPECT_TRUE(SameView(fast.blockDelete, reference.blockDelete)) << where;
      EXPECT_TRUE(SameView(fast.blockRest, reference.blockRest)) << where;
      EXPECT_TRUE(SameView(fast.outputLine.rest, reference.outputLine.rest)) << where;
      EXPECT_EQ(fast.outputLine.numberWord, reference.outputLine.numberWord) << where;
      EXPECT_TRUE(SameView(fast.currentLine, reference.currentLine)) << where;
    }
  }
}

// The lines a program is mostly made of, one after another as the run
// numbers them: the fast path's words are those of the reference.
TEST(RenumberLineView, NumbersCountedLinesAsRenumberBlockDoes) {
  NumberWords referenceWords;
  NumberWords fastWords;
  const LineInBuffer line("N10G01X5.");
  for (Number number = 8; number <= 200000; ++number) {
    SplitState reference = StateWith(line.View().Bytes(), number, 2);
    SplitState fast = reference;
    RenumberBlock(reference, referenceWords);
    RenumberLineView(fast, fastWords, line.View());
    if (Written(fast.outputLine) != Written(reference.outputLine)) {
      FAIL() << "block number " << number << " gave " << Written(fast.outputLine) << ", not "
             << Written(reference.outputLine);
    }
  }
}

// Runs of numbers of every length, each ended and followed by the words of
// its last number and the next from NumberWords itself, as the copy loop
// ends a run and goes on line by line: across the carries of 9, 99, ..., and past 10^7, where a
// word no longer fits a register, every word is the reference's.
TEST(NumberRun, WritesTheWordsOfNumberWordsForEveryNumberOfARun) {
  const std::int32_t starts[] = {1, 8, 95, 990, 9990, 99995, 9999990, 16777200};
  for (const std::int32_t start : starts) {
    NumberWords reference;
    NumberWords words;
    std::int32_t number = start;
    for (std::int32_t runLength = 0; runLength < 12 && number + runLength < 16777215; ++runLength) {
      {
        NumberRun run(words, number);
        for (std::int32_t i = 0; i < runLength; ++i, ++number) {
          char room[kMaxNumberWordBytes] = {};
          const std::string written(run.WriteNext(room));
          ASSERT_EQ(written, reference.For(static_cast<Number>(number)))
              << "in a run, number " << number;
        }
      }
      // The last word again, as the loop asks for it after a run, then the next.
      for (const std::int32_t asked : {number - 1, number}) {
        if (asked < start) continue;
        ASSERT_EQ(std::string(words.For(static_cast<Number>(asked))),
                  std::string(reference.For(static_cast<Number>(asked))))
            << "after a run, number " << asked;
      }
      ++number;
    }
  }
}

}  // namespace
