#include "gcode/block_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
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
  constexpr std::string_view kBytes = "GXYZNFABMgx0123456789012345.+-.,/( );%";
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
      const std::size_t pick = next() % (wordsOnly ? 30 : kBytes.size());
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
    // A code read with its word is the code of its text.
    for (const gcode::Block* block : {&fast, &inPlace, &reference}) {
      for (std::size_t i = 0; i < block->wordCount; ++i) {
        const gcode::Word& word = block->words[i];
        ASSERT_EQ(gcode::CodeOf(word), gcode::WholeCode(word.text)) << line;
        if (word.letter != 'G' && word.letter != 'M') {
          ASSERT_EQ(word.shortCode, gcode::kNoShortCode) << line;
        }
      }
    }
  }
}

TEST(BlockReaderTest, ReadsNumbersAndCodes) {
  // Each value the correctly rounded double of the decimal written, bit for
  // bit and with its sign, whatever the count of digits.
  const std::string ones254 = "1" + std::string(254, '0');
  const std::string nines255(255, '9');
  const std::string tiny255 = "0." + std::string(252, '0') + "1";
  const std::string zeros255 = "-" + std::string(250, '0') + "7.500";
  const std::string beyond = "1" + std::string(400, '0');
  const std::string below = "0." + std::string(400, '0') + "1";
  const struct {
    std::string_view text;
    bool isNumber;
    double value;
  } numbers[] = {
      {"12.5", true, 12.5},
      {"-3.", true, -3},
      {"+5", true, 5},
      {".25", true, 0.25},
      {"-.5", true, -0.5},
      {"+.5", true, 0.5},
      {"-0.", true, -0.0},
      {"0", true, 0},
      // Trailing zeros change nothing.
      {"0.3", true, 0x1.3333333333333p-2},
      {"0.30", true, 0x1.3333333333333p-2},
      {"0.300000000000000000000", true, 0x1.3333333333333p-2},
      {"-5.000000000000000000", true, -5},
      {"-5.0000000000000000000000", true, -5},
      // 18 and more digits after the point.
      {"0.000000000000000001", true, 1e-18},
      {"0.1234567890123456789", true, 0.1234567890123456789},
      {"-2.000000000000000000001", true, -2},
      // Rounded once, to nearest, ties to even.
      {"9007199254740993", true, 0x1p53},
      {"9007199254740993.0000000000000000001", true, 0x1.0000000000001p53},
      {"9007199254740995", true, 0x1.0000000000002p53},
      // Leading zeros.
      {"007", true, 7},
      {"-000.5", true, -0.5},
      {"00000000000000000000000000001", true, 1},
      // The longest texts a line holds.
      {ones254, true, 1e254},
      {nines255, true, 1e255},
      {tiny255, true, 1e-253},
      {zeros255, true, -7.5},
      // Beyond a double's range: an infinity, or a zero.
      {beyond, true, std::numeric_limits<double>::infinity()},
      {below, true, 0},
      // No number: the value is 0.
      {".", false, 0},
      {"-.", false, 0},
      {"+.", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"1,5", false, 1},
      {"2/3", false, 2},
      // Only the number is read: a word never holds an exponent.
      {"1E2", false, 1},
      {"3.5e1", false, 3.5},
  };
  for (const auto& row : numbers) {
    const std::string shown(row.text.substr(0, 40));
    EXPECT_EQ(gcode::IsNumberText(row.text), row.isNumber) << shown;
    const double value = gcode::NumberValue(row.text);
    EXPECT_EQ(value, row.value) << shown;
    EXPECT_EQ(std::signbit(value), std::signbit(row.value)) << shown;
  }
  EXPECT_EQ(gcode::WholeCode("01"), 1);
  EXPECT_EQ(gcode::WholeCode("1."), 1);
  EXPECT_EQ(gcode::WholeCode("91.0"), 91);
  EXPECT_EQ(gcode::WholeCode("1.5"), std::nullopt);
  EXPECT_EQ(gcode::WholeCode("-1"), std::nullopt);
}

#if defined(__GLIBC__)
// glibc's strtod rounds correctly too, by another method: over texts of
// every length a line holds, the two give the same bits. (The C runtime of
// Windows does not round correctly, so the comparison is made here only.)
TEST(BlockReaderTest, ValuesAreTheCorrectlyRoundedDecimal) {
  std::mt19937_64 random(20261225);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = 1 + random() % 254;
    std::string text = random() % 2 == 0 ? "-" : "";
    const std::size_t point = random() % (length + 1);
    for (std::size_t i = 0; i < length; ++i) {
      if (i == point) text += '.';
      // Long runs of 0 and 9 put the value near the halfway points.
      const unsigned kind = random() % 4;
      text += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + random() % 10);
    }
    ASSERT_TRUE(gcode::IsNumberText(text)) << text;
    const double expected = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(gcode::NumberValue(text)),
              std::bit_cast<std::uint64_t>(expected))
        << text;
  }
}
#endif

}  // namespace
