#include "gcode/block_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "gcode/line_masks.h"

namespace gcode {

namespace {

// What each byte is to the reading; one look-up per byte, as every line of
// a long program passes through here.
enum ByteClass : unsigned char {
  kOther,
  kCapital,
  kDigit,
  kSign,
  kPoint,
  kBlank,
  kCommentOpen,
  kLineComment,
  kSlash,
  kPercent,
};

constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kCapital;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  classes['+'] = kSign;
  classes['-'] = kSign;
  classes['.'] = kPoint;
  classes[' '] = kBlank;
  classes['\t'] = kBlank;
  classes['('] = kCommentOpen;
  classes[';'] = kLineComment;
  classes['/'] = kSlash;
  classes['%'] = kPercent;
  return classes;
}();

inline ByteClass ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

// The length of the number that starts at `from`, 0 when none does.
inline std::size_t NumberLength(std::string_view line, std::size_t from) {
  std::size_t at = from;
  const std::size_t size = line.size();
  if (at < size && ClassOf(line[at]) == kSign) ++at;
  const std::size_t digitsFrom = at;
  bool digit = false;
  while (at < size && ClassOf(line[at]) == kDigit) ++at;
  digit = at > digitsFrom;
  if (at < size && line[at] == '.') {
    const std::size_t fractionFrom = ++at;
    while (at < size && ClassOf(line[at]) == kDigit) ++at;
    digit = digit || at > fractionFrom;
  }
  return digit ? at - from : 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Word::shortCode of a word of `letter` with the number `text`.
inline std::uint8_t ShortCodeOf(char letter, std::string_view text) {
  if (letter != 'G' && letter != 'M') return kNoShortCode;
  if (text.size() == 2 && IsDigit(text[0]) && IsDigit(text[1])) {
    return static_cast<std::uint8_t>((text[0] - '0') * 10 + (text[1] - '0'));
  }
  if (text.size() == 1 && IsDigit(text[0])) return static_cast<std::uint8_t>(text[0] - '0');
  return kNoShortCode;
}

// The common line made of words alone ("N80X90.43Y-98.6Z-3.24F1200"), read
// from its masks: each capital, then the run of value bytes after it.
// Declines (false) for anything else, which the byte-by-byte reading then
// reads; a number it takes is exactly the one that reading takes.
bool ReadWordsOnlyLine(std::string_view line, Block& block, bool readablePast) {
  const std::size_t size = line.size();
  if (size >= kMaskedLineBytes || size == 0) return false;
  // A copy is read back at once in wider pieces than it was written in,
  // which stalls the processor; a line with room after it is read in place.
  char bytes[kMaskedLineBytes] = {};
  if (!readablePast) std::memcpy(bytes, line.data(), size);
  const char* const from = readablePast ? line.data() : bytes;
  // Most blocks are shorter than 32 bytes: half the masks then do.
  const LineMasks masks = size < kMaskedLineBytes / 2 ? MasksOf<2>(from) : MasksOf<4>(from);
  const std::uint64_t inLine = (std::uint64_t{1} << size) - 1;
  const std::uint64_t capitals = masks.capitals & inLine;
  // Only capitals and the bytes of numbers, a capital first; no "," or "/",
  // and a sign only right after a capital.
  if (((masks.capitals | masks.values) & inLine) != inLine || (masks.Marks() & inLine) != 0 ||
      (capitals & 1) == 0 || (masks.signs & inLine & ~(capitals << 1)) != 0) {
    return false;
  }
  block.words = block.readWords.data();
  std::size_t count = 0;
  for (std::uint64_t left = capitals; left != 0;) {
    const std::size_t at = static_cast<std::size_t>(std::countr_zero(left));
    left &= left - 1;
    // Everything up to the next capital, or the line's end, is its number.
    const std::size_t next = left == 0 ? size : static_cast<std::size_t>(std::countr_zero(left));
    const std::uint64_t run = ((std::uint64_t{1} << next) - 1) & ~((std::uint64_t{2} << at) - 1);
    const std::uint64_t points = masks.points & run;
    // At most one point, at least one digit.
    if ((points & (points - 1)) != 0 || (masks.digits & run) == 0) return false;
    const char letter = line[at];
    const std::string_view text(line.data() + at + 1, next - at - 1);
    block.readWords[count++] = Word{letter, ShortCodeOf(letter, text), text};
  }
  block.wordCount = count;
  block.IndexLetters();
  block.blockDelete = false;
  block.programLine = false;
  block.unreadText = false;
  block.wordsOnly = true;
  return true;
}

}  // namespace

void Block::IndexLetters() {
  letters = 0;
  repeated = 0;
  // Backwards, so that each letter's first word is the one left.
  for (std::size_t i = wordCount; i-- > 0;) {
    const std::uint32_t bit = LetterBit(readWords[i].letter);
    repeated |= letters & bit;
    letters |= bit;
    firstWord[static_cast<std::size_t>(readWords[i].letter - 'A')] = static_cast<std::uint8_t>(i);
  }
}

void ReadBlock(std::string_view line, Block& block) {
  if (!ReadWordsOnlyLine(line, block, false)) ReadBlockByteByByte(line, block);
  block.readablePast = false;
}

void ReadBlockReadingPast(LineView line, Block& block) {
  static_assert(kLineViewSlack >= kMaskedLineBytes - 1, "the masks read past the line");
  if (!ReadWordsOnlyLine(line.Bytes(), block, true)) ReadBlockByteByByte(line.Bytes(), block);
  block.readablePast = true;
}

void ReadBlockByteByByte(std::string_view line, Block& block) {
  block.words = block.readWords.data();
  block.readablePast = false;
  block.wordsOnly = false;
  block.wordCount = 0;
  block.blockDelete = false;
  block.programLine = false;
  block.unreadText = false;
  const char* const text = line.data();
  const std::size_t size = line.size();
  std::size_t at = 0;
  bool started = false;  // a word or a "/" was seen
  while (at < size) {
    const char c = text[at];
    switch (ClassOf(c)) {
      case kCapital: {
        started = true;
        const std::size_t length = NumberLength(line, at + 1);
        if (length == 0) {
          block.unreadText = true;
          ++at;
          break;
        }
        // Every word takes at least two bytes, so a line of at most 255
        // bytes never holds more than kMaxWords; a longer text keeps the first.
        if (block.wordCount < kMaxWords) {
          const std::string_view number(text + at + 1, length);
          block.readWords[block.wordCount++] = Word{c, ShortCodeOf(c, number), number};
        }
        at += 1 + length;
        break;
      }
      case kBlank:
        ++at;
        break;
      case kCommentOpen: {
        const void* close = std::memchr(text + at, ')', size - at);
        at = close == nullptr
                 ? size
                 : static_cast<std::size_t>(static_cast<const char*>(close) - text) + 1;
        break;
      }
      case kLineComment:
        at = size;
        break;
      case kSlash:
        if (!started) {
          block.blockDelete = true;
        } else {
          block.unreadText = true;
        }
        started = true;
        ++at;
        break;
      case kPercent:
        block.programLine = true;
        started = true;
        ++at;
        break;
      default:
        // Digits of a "%" line's number, or a byte of no meaning here.
        if (!block.programLine) block.unreadText = true;
        started = true;
        ++at;
        break;
    }
  }
  block.IndexLetters();
}

bool IsNumberText(std::string_view text) {
  return !text.empty() && NumberLength(text, 0) == text.size();
}

double NumberValue(std::string_view text) {
  // The number as ReadBlock reads it, and nothing after it: from_chars
  // would also take an exponent, "inf" or "nan", which a word never holds.
  const std::size_t whole = NumberLength(text, 0);
  if (whole == 0) return 0;
  const bool hasSign = ClassOf(text[0]) == kSign;
  const bool negative = text[0] == '-';
  const char* const from = text.data() + (hasSign ? 1 : 0);
  const std::size_t length = whole - (hasSign ? 1 : 0);
  // from_chars rounds the decimal value once, to nearest, whatever its count
  // of digits and whatever the locale, so that "0.3" and "0.30" are the same
  // value, as the control takes them, and a long fraction is not lost.
  double value = 0;
  const std::from_chars_result read = std::from_chars(from, from + length, value);
  if (read.ec == std::errc::result_out_of_range) {
    // Beyond a double's range either way: a digit other than 0 before the
    // point makes it too large, else it is too small to be told from 0.
    const std::string_view digits(from, length);
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const bool large = digits.substr(0, point).find_first_not_of('0') != std::string_view::npos;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::optional<int> WholeCode(std::string_view text) {
  // The usual codes first: one or two digits and nothing else.
  if (text.size() == 2 && IsDigit(text[0]) && IsDigit(text[1])) {
    return (text[0] - '0') * 10 + (text[1] - '0');
  }
  if (text.size() == 1 && IsDigit(text[0])) return text[0] - '0';
  int code = 0;
  std::size_t at = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (code > 9999) return std::nullopt;
    code = code * 10 + (text[at] - '0');
  }
  if (at == 0) return std::nullopt;
  if (at < text.size()) {
    if (text[at] != '.') return std::nullopt;
    for (++at; at < text.size(); ++at) {
      if (text[at] != '0') return std::nullopt;
    }
  }
  return code;
}

}  // namespace gcode
