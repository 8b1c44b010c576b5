#include "gcode/block_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The words of a block as "X12.5 Y-3." for a compact comparison.
std::string WordsOf(const gcode::Block& block) {
  std::string text;
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    if (i > 0) text += ' ';
    text += block.words[i].letter;
    text += block.words[i].text;
  }
  return text;
}

TEST(BlockReaderTest, KeepsEveryWordsExactText) {
  const struct {
    std::string_view line;
    std::string_view words;
    bool blockDelete;
    bool programLine;
    bool unreadText;
  } cases[] = {
      {"N10G01X12.5Y-3.Z+5F100", "N10 G01 X12.5 Y-3. Z+5 F100", false, false, false},
      {"N10 G00 X.5 Y-0.", "N10 G00 X.5 Y-0.", false, false, false},
      {"X1E2", "X1 E2", false, false, false},
      {"(FIXTURE X5) G01 X7", "G01 X7", false, false, false},
      {"G01 X7 ; X9 after the comment", "G01 X7", false, false, false},
      {"/N20 G00 Z5.", "N20 G00 Z5.", true, false, false},
      {"N30 G01 X1 /Y2", "N30 G01 X1 Y2", false, false, true},
      {"%1234", "", false, true, false},
      {"X=5", "", false, false, true},
      {"g01x5", "", false, false, true},
      {"X-", "", false, false, true},
      {"X1.2.3", "X1.2", false, false, true},
      {"(UNCLOSED X5", "", false, false, false},
      {"", "", false, false, false},
  };
  for (const auto& row : cases) {
    gcode::Block block;
    gcode::ReadBlock(row.line, block);
    EXPECT_EQ(WordsOf(block), row.words) << row.line;
    EXPECT_EQ(block.blockDelete, row.blockDelete) << row.line;
    EXPECT_EQ(block.programLine, row.programLine) << row.line;
    EXPECT_EQ(block.unreadText, row.unreadText) << row.line;
  }
}

// The fast reading of word-only lines against the byte-by-byte reading, on
// lines of the bytes that decide between them, up to past its 63 bytes.
TEST(BlockReaderTest, FastReadingGivesTheSameBlockAsByteByByte) {
  constexpr std::string_view kBytes = "GXYZNFABgx0123456789012345.+-.,/( );%";
  std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int round = 0; round < 200000; ++round) {
    std::string line;
    const std::size_t length = next() % 70;
    const bool wordsOnly = next() % 2 == 0;  // most lines of a program are
    for (std::size_t i = 0; i < length; ++i) {
      const std::size_t pick = next() % (wordsOnly ? 29 : kBytes.size());
      line += kBytes[pick];
    }
    gcode::Block fast;
    gcode::Block inPlace;
    gcode::Block reference;
    gcode::ReadBlock(line, fast);
    std::string roomy = line + std::string(kLineViewSlack, 'X');  // read past, never taken
    gcode::ReadBlockReadingPast(LineView(std::string_view(roomy).substr(0, line.size())), inPlace);
    gcode::ReadBlockByteByByte(line, reference);
    ASSERT_EQ(WordsOf(inPlace), WordsOf(reference)) << line;
    ASSERT_EQ(WordsOf(fast), WordsOf(reference)) << line;
    ASSERT_EQ(fast.blockDelete, reference.blockDelete) << line;
    ASSERT_EQ(fast.programLine, reference.programLine) << line;
    ASSERT_EQ(fast.unreadText, reference.unreadText) << line;
  }
}

TEST(BlockReaderTest, ReadsNumbersAndCodes) {
  const struct {
    std::string_view text;
    bool isNumber;
    double value;
  } numbers[] = {
      {"12.5", true, 12.5}, {"-3.", true, -3}, {"+5", true, 5},   {".25", true, 0.25},
      {"-0.", true, 0},     {"1,5", false, 0}, {"2/3", false, 0}, {"-", false, 0},
      {"", false, 0},       {".", false, 0},
  };
  for (const auto& row : numbers) {
    EXPECT_EQ(gcode::IsNumberText(row.text), row.isNumber) << row.text;
    if (row.isNumber) {
      EXPECT_DOUBLE_EQ(gcode::NumberValue(row.text), row.value) << row.text;
    }
  }
  EXPECT_EQ(gcode::WholeCode("01"), 1);
  EXPECT_EQ(gcode::WholeCode("1."), 1);
  EXPECT_EQ(gcode::WholeCode("91.0"), 91);
  EXPECT_EQ(gcode::WholeCode("1.5"), std::nullopt);
  EXPECT_EQ(gcode::WholeCode("-1"), std::nullopt);
}

}  // namespace
