// The reading of one NC block into its words. A word is a capital letter and
// a number written after it; the number is kept as the exact text of the
// line, so that nothing read here can differ from what the control is sent.
// Comments in parentheses and after ";" hold no words, blanks between words
// are dropped, a "/" at the start of the block marks it for block delete,
// and a line that holds a "%" is a program-number line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textfile/line_view.h"

namespace gcode {

// A word's code read with the word: none.
inline constexpr std::uint8_t kNoShortCode = 255;

struct Word {
  char letter;  // 'A' to 'Z'
  // The code of a G or M word written with one or two digits and nothing
  // else ("01", "6"), read with the word, as most codes are; kNoShortCode
  // for every other word, whose code WholeCode reads from its text.
  std::uint8_t shortCode = kNoShortCode;
  std::string_view text;  // the number after the letter, as written: "-3.", "01", ".5"
};

// The words a 255-byte line can hold: each takes a letter and a digit.
inline constexpr std::size_t kMaxWords = 128;

// The bit of a letter in Block::letters and Block::repeated.
constexpr std::uint32_t LetterBit(char letter) { return std::uint32_t{1} << (letter - 'A'); }

// The bits of `letters` together.
constexpr std::uint32_t LettersOf(std::string_view letters) {
  std::uint32_t bits = 0;
  for (const char letter : letters) bits |= LetterBit(letter);
  return bits;
}

struct Block {
  Block() = default;
  // Not copied: a copy would view the words of the block it came from.
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  // Where ReadBlock reads the words to.
  std::array<Word, kMaxWords> readWords;
  // The words, wordCount of them, in the order written: readWords, or, for
  // a block the block stream hands out, the words in its batch, which were
  // read once for every walk over it.
  const Word* words = readWords.data();
  std::size_t wordCount = 0;
  // The letters that have a word, the letters that have more than one, and
  // the index of each letter's first word (where `letters` has its bit): a
  // block is asked for its letters far more often than it is read.
  std::uint32_t letters = 0;
  std::uint32_t repeated = 0;
  std::array<std::uint8_t, 26> firstWord{};
  bool blockDelete = false;  // a "/" begins the block
  bool programLine = false;  // the line holds a "%" outside a comment
  // A letter not followed by a number ("X=5", "G", a small letter): the
  // block says something this reader does not model.
  bool unreadText = false;
  // The line holds words and nothing else: no blank, comment or other byte.
  bool wordsOnly = false;
  // The line the word texts lie in is followed by kLineViewSlack readable
  // bytes, as a line view of the file layer is: a text may be read past its
  // end in whole steps.
  bool readablePast = false;

  // The first word of `letter` ('A' to 'Z'), if any.
  const Word* Find(char letter) const {
    return Has(letter) ? &words[firstWord[static_cast<std::size_t>(letter - 'A')]] : nullptr;
  }
  bool Has(char letter) const { return (letters & LetterBit(letter)) != 0; }
  // Sets `letters`, `repeated` and `firstWord` from the words.
  void IndexLetters();
};

// Reads `line` into `block`, which is cleared first. The views point into
// `line`. A number is an optional sign, digits and at most one decimal point,
// with at least one digit: "X1E2" is the word X1 followed by E2.
void ReadBlock(std::string_view line, Block& block);

// ReadBlock for a line view of the file layer, whose slack after the line
// it reads without using it.
void ReadBlockReadingPast(LineView line, Block& block);

// ReadBlock one byte after another, without the fast reading of lines made
// of words alone; the two give the same block for every line.
void ReadBlockByteByByte(std::string_view line, Block& block);

// True when `text` is a number as ReadBlock reads one, and nothing more.
bool IsNumberText(std::string_view text);

// The value of a number text (IsNumberText), its decimal value correctly
// rounded to a double whatever the locale and the count of its digits; the
// text after the number is not read. Beyond a double's range the value is
// an infinity, below it a zero, each with the text's sign; a text without
// a number (".", "-.") has the value 0.
double NumberValue(std::string_view text);

// The code of a G or M word: its whole value when the text has no fraction
// ("01", "1." and "1" are 1); nothing for "1.5" or a sign.
std::optional<int> WholeCode(std::string_view text);

// WholeCode of the word's text, read with the word where it could be.
inline std::optional<int> CodeOf(const Word& word) {
  if (word.shortCode != kNoShortCode) return word.shortCode;
  return WholeCode(word.text);
}

}  // namespace gcode
