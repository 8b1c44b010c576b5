// Runs of bytes of one class at the start of a text: the digits of an N word
// or a program number, the value bytes after an axis letter. These runs are
// short and of every length, so a byte-by-byte count mostly ends in a
// mispredicted branch; eight bytes are tested at once instead.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace byte_runs_detail {

// The index of the first byte of `word` (eight bytes as loaded from memory,
// the first of them first in memory) whose code lies outside `low` to `high`
// (both below 128), or 8 when none does.
inline std::size_t FirstOutsideInWord(std::uint64_t word, unsigned char low, unsigned char high) {
  constexpr std::uint64_t kLowBits = 0x0101010101010101;  // 1 in every byte
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  constexpr std::uint64_t kSevenBits = 0x7F7F7F7F7F7F7F7F;
  // Byte by byte, with no carry into the next byte: adding to the low
  // seven bits of a byte stays below 256, and the sum's top bit tells
  // whether those bits reach `low`, or pass `high`. A byte with its own top
  // bit set is no code below 128 and is out.
  const std::uint64_t sevenBits = word & kSevenBits;
  const std::uint64_t atLeastLow = sevenBits + kLowBits * (0x80 - low);
  const std::uint64_t aboveHigh = sevenBits + kLowBits * (0x7F - high);
  const std::uint64_t outside = ~(atLeastLow & ~aboveHigh & ~word) & kHighBits;
  if (outside == 0) return sizeof word;
  // The first byte in memory is the lowest of the word on a little-endian
  // machine and the highest on a big-endian one.
  const int bitsBefore = std::endian::native == std::endian::little ? std::countr_zero(outside)
                                                                    : std::countl_zero(outside);
  return static_cast<std::size_t>(bitsBefore / 8);
}

}  // namespace byte_runs_detail

// How many bytes from the start of `text` have a code from `low` to `high`
// (both below 128), counting at most `limit` of them.
inline std::size_t LeadingRunLength(std::string_view text, unsigned char low, unsigned char high,
                                    std::size_t limit) {
  limit = std::min(limit, text.size());
  std::size_t length = 0;
  if (text.size() >= sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, text.data(), sizeof word);
    const std::size_t inClass = byte_runs_detail::FirstOutsideInWord(word, low, high);
    if (inClass < sizeof word) return std::min(inClass, limit);
    length = sizeof word;  // all eight in the class
  }
  while (length < limit && static_cast<unsigned char>(text[length]) >= low &&
         static_cast<unsigned char>(text[length]) <= high) {
    ++length;
  }
  return std::min(length, limit);
}

// LeadingRunLength of the `size` bytes at `bytes`, for a limit of at most
// eight, with the eight bytes from `bytes` loaded whatever the size: for a
// text that readable bytes follow (a line view of the file layer), so that
// its length costs no branch.
inline std::size_t LeadingRunLengthInWord(const char* bytes, std::size_t size, unsigned char low,
                                          unsigned char high, std::size_t limit) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return std::min({byte_runs_detail::FirstOutsideInWord(word, low, high), size, limit});
}
