// Block renumbering: every copied line gets a fresh N number in front.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "split/fixed_text.h"
#include "split/split_state.h"
#include "textfile/byte_runs.h"
#include "textfile/line_view.h"

// The digits after a line's own N that go with it.
inline constexpr std::size_t kMaxOwnNumberDigits = 7;

// The whole numbers whose N word can be moved on by one: from 1 to 2^24,
// their texts are their plain decimal digits (the whole-number form of
// NumberToText), and a Number holds each of them exactly.
inline constexpr std::int32_t kLargestAdvancedNumber = 16777216;

// The shift that brings byte `index` of eight bytes loaded from memory into
// the low bits of the loaded word.
constexpr unsigned ByteShift(std::size_t index) {
  constexpr unsigned kByteBits = 8;
  return std::endian::native == std::endian::little ? static_cast<unsigned>(index) * kByteBits
                                                    : static_cast<unsigned>(7 - index) * kByteBits;
}

// The room of the N words a run makes, and the cache that makes most of them
// cheap: block numbers go up by one from line to line, so the word of the
// line before is mostly moved on by one, or kept when the number is the same
// (the first copied line of a part has the header's number 8); every other
// number is converted by NumberToText.
class NumberWords {
 public:
  // "N" and the number text of blockNumber without its sign position; the
  // view stays valid until the next call.
  // The number one above that of the last word, the run's usual next
  // number, is caught by one comparison and its word moved on in place.
  std::string_view For(Number blockNumber) {
    if (blockNumber == numberAfterWord_) {
      if (LastDigitMovedOn()) return word_.View();
      return MovedOnByOne();
    }
    return ForOther(blockNumber);
  }
  // `word` (the view For gave) behind a block-delete slash: "/N12". The view
  // stays valid until the next call.
  std::string_view BehindBlockDelete(std::string_view word);

  // Takes back the word For gave last, moved on outside by raising its last
  // digit to `bytes` (its eight bytes, the word no longer than that) for
  // `number`, as For would have moved it on line by line (NumberRun).
  void TakeBack(std::uint64_t bytes, std::int32_t number) {
    std::memcpy(word_.data(), &bytes, sizeof bytes);
    Remember(number);
  }

 private:
  // Moves the word on to numberAfterWord_ when that only raises its last
  // digit, as it does for nine numbers in ten: the word of up to eight bytes
  // is loaded, raised and stored back whole, since the copy into the part
  // right after loads it by words, and those take their bytes from one store
  // directly but wait for bytes stored one by one to reach the cache.
  // Gives false, with nothing changed, for every other word.
  bool LastDigitMovedOn() {
    if (word_.size() > sizeof(std::uint64_t)) return false;
    std::uint64_t bytes;
    std::memcpy(&bytes, word_.data(), sizeof bytes);
    const unsigned shift = ByteShift(word_.size() - 1);
    if (((bytes >> shift) & 0xFF) == '9') return false;
    bytes += std::uint64_t{1} << shift;
    std::memcpy(word_.data(), &bytes, sizeof bytes);
    ++numberOfWord_;
    numberAfterWord_ = numberOfWord_ < kLargestAdvancedNumber
                           ? numberAfterWord_ + 1
                           : std::numeric_limits<Number>::quiet_NaN();
    return true;
  }
  // The word of numberAfterWord_, from the word before, whatever its digits.
  std::string_view MovedOnByOne();
  // The word of any other number: the same as the last, or converted.
  std::string_view ForOther(Number blockNumber);
  // The word made by NumberToText, for a number not moved on from the last.
  std::string_view Converted(Number blockNumber);
  // Sets numberOfWord_ and numberAfterWord_ for `number`.
  void Remember(std::int32_t number);

  FixedText<kMaxNumberWordBytes> word_;
  FixedText<1 + kMaxNumberWordBytes> slashedWord_;
  // The number word_ was made for, when that is a whole number from 1 to
  // 2^24, so that its digits can be moved on by one for the next number; 0
  // otherwise.
  std::int32_t numberOfWord_ = 0;
  // numberOfWord_ + 1 when numberOfWord_ is from 1 to 2^24 - 1; NaN, which
  // equals no block number, otherwise.
  Number numberAfterWord_ = std::numeric_limits<Number>::quiet_NaN();
};

// The N words of a run of lines numbered one above another, from `first`
// on, each written where its line goes. A word of up to eight bytes whose
// last digit alone moves on, as nine in ten do, is moved on in a register
// and stored whole; every other word is NumberWords::For's, which takes the
// last word moved on here back when the run ends. The numbers stay from 1
// to 2^24 - 1, where For moves a word on by its digits.
class NumberRun {
 public:
  NumberRun(NumberWords& words, std::int32_t first) : words_(words), next_(first) {}
  NumberRun(const NumberRun&) = delete;
  NumberRun& operator=(const NumberRun&) = delete;
  ~NumberRun() {
    if (inRegister_) words_.TakeBack(bytes_, next_ - 1);
  }

  // Writes the next number's word at `target`, which has room for
  // kMaxNumberWordBytes, and gives the word.
  std::string_view WriteNext(char* target) {
    if (!inRegister_ || ((bytes_ >> lastDigitShift_) & 0xFF) == '9') return WriteByWords(target);
    bytes_ += std::uint64_t{1} << lastDigitShift_;
    std::memcpy(target, &bytes_, sizeof bytes_);
    ++next_;
    return std::string_view(target, size_);
  }

 private:
  std::string_view WriteByWords(char* target) {
    if (inRegister_) words_.TakeBack(bytes_, next_ - 1);
    const std::string_view word = words_.For(static_cast<Number>(next_));
    ++next_;
    inRegister_ = word.size() <= sizeof bytes_;
    if (!inRegister_) {
      std::memcpy(target, word.data(), word.size());
      return std::string_view(target, word.size());
    }
    std::memcpy(&bytes_, word.data(), sizeof bytes_);  // the word's room holds more
    size_ = word.size();
    lastDigitShift_ = ByteShift(size_ - 1);
    std::memcpy(target, &bytes_, sizeof bytes_);
    return std::string_view(target, size_);
  }

  NumberWords& words_;
  std::int32_t next_;  // the number of the next word
  bool inRegister_ = false;
  std::uint64_t bytes_ = 0;  // the last word's, while inRegister_
  std::size_t size_ = 0;
  unsigned lastDigitShift_ = 0;
};

// Reads currentLine, blockNumber and linesCopied; sets blockDelete,
// blockRest and outputLine, whose N word lies in `words`. A block-delete
// slash that begins the line is blockDelete and stays in front. A line (after
// that slash) that begins with its own N word, or with blanks and then it,
// loses the blanks, the N and up to seven digits after it; every other line
// is kept whole: blockRest is what is left. outputLine is the slash, the N
// word ("N" and the number text of blockNumber) and blockRest, except for
// the first two lines of the run (linesCopied below 2), which are written
// unchanged. A line of the single letter N gives an empty blockRest. Raises
// no error.
void RenumberBlock(SplitState& state, NumberWords& words);

// What RenumberBlock keeps of `line` behind the fresh N word, from the third
// line of the run on, for every line but one that begins with a
// block-delete slash: a line that begins with its own N word, or with
// blanks and then it, loses the blanks, the N and up to seven digits after
// it, their count taken in one eight-byte load that may reach into the
// line's slack; every other line is kept whole. Nothing for a line that
// begins with a slash.
inline std::optional<std::string_view> RestBehindFreshNumber(LineView line) {
  const char* const bytes = line.data();
  const std::size_t size = line.size();
  std::size_t at = 0;                  // of the line's own N, if it has one
  if (size == 0 || bytes[0] != 'N') {  // most lines begin with it
    if (size != 0 && bytes[0] == '/') return std::nullopt;
    while (at < size && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
    if (at == size || bytes[at] != 'N') return line.Bytes();
  }
  const std::size_t digits =
      LeadingRunLengthInWord(bytes + at + 1, size - at - 1, '0', '9', kMaxOwnNumberDigits);
  return std::string_view(bytes + at + 1 + digits, size - at - 1 - digits);
}

// RenumberBlock for `line`, a line as the file layer handed it out, which
// currentLine views: the same fields, set to the same views. The lines
// RestBehindFreshNumber takes, from the third line on, are taken here;
// every other line goes to RenumberBlock, which stays the reference. Gives
// whether the line was taken here.
inline bool RenumberLineView(SplitState& state, NumberWords& words, LineView line) {
  const std::optional<std::string_view> rest =
      state.linesCopied < 2 ? std::nullopt : RestBehindFreshNumber(line);
  if (!rest) {
    RenumberBlock(state, words);
    return false;
  }
  state.blockDelete = {};
  state.blockRest = *rest;
  state.outputLine = {words.For(state.blockNumber), *rest};
  return true;
}

// Whether `line` begins with an N word of more than seven digits, whose
// digits after the seventh RenumberBlock keeps, in front of the rest of the
// block and so behind the fresh number: "N12345678G1" is written "N128G1".
bool KeepsDigitsOfOwnNumberWord(std::string_view line);
