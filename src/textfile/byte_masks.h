// Where a chosen byte stands among sixteen, or sixty-four, as a bit mask: bit
// i is set when byte i is that byte. The line ends of a block and the bytes
// of the short texts of a line are found this way, sixteen bytes to a
// compare, with no library call and few branches on the lengths.
//
// With SSE2 (every x86-64 processor has it) a comparison is one instruction
// and the mask one more; elsewhere the same masks are made byte by byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textfile/line_view.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byte_masks {

inline constexpr std::size_t kChunkBytes = 16;

// Sixteen bytes, compared one at a time on any processor.
class PortableChunk {
 public:
  // Reads bytes[0] to bytes[15].
  explicit PortableChunk(const char* bytes) { std::memcpy(bytes_.data(), bytes, kChunkBytes); }

  // Bit i set when byte i equals `byte`.
  std::uint32_t Matches(char byte) const {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kChunkBytes; ++i) {
      mask |= static_cast<std::uint32_t>(bytes_[i] == byte) << i;
    }
    return mask;
  }

 private:
  std::array<char, kChunkBytes> bytes_;
};

#if defined(__SSE2__)
// Sixteen bytes in one vector register, compared all at once.
class VectorChunk {
 public:
  explicit VectorChunk(const char* bytes)
      : bytes_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))) {}

  std::uint32_t Matches(char byte) const {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(byte))));
  }

 private:
  __m128i bytes_;
};
using Chunk = VectorChunk;
#else
using Chunk = PortableChunk;
#endif

// Whether `text` holds `byte`, reading nothing outside it: for the short
// texts of a line, cheaper than a library search, whose set-up costs more
// than its sixteen-byte steps. A text shorter than a chunk is copied into a
// chunk filled up with other bytes; in a longer one the last chunk is the
// one that ends with its last byte, overlapping the chunk before.
inline bool Holds(std::string_view text, char byte) {
  if (text.size() < kChunkBytes) {
    std::array<char, kChunkBytes> chunk;
    chunk.fill(static_cast<char>(~byte));
    if (!text.empty()) std::memcpy(chunk.data(), text.data(), text.size());
    return Chunk(chunk.data()).Matches(byte) != 0;
  }
  for (std::size_t from = 0; from + kChunkBytes < text.size(); from += kChunkBytes) {
    if (Chunk(text.data() + from).Matches(byte) != 0) return true;
  }
  return Chunk(text.data() + text.size() - kChunkBytes).Matches(byte) != 0;
}

// The set bits of a mask. std::popcount, where the processor may lack a bit
// count instruction (as the first x86-64 processors do), becomes a library
// call that costs more than these few shifts and adds.
inline std::uint64_t CountSetBits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return (bits * 0x0101010101010101) >> 56;
}

// Sixty-four bytes, loaded once as four chunks; a mask of them is one
// 64-bit word: bit i is byte i.
inline constexpr std::size_t kWindowBytes = 64;
class Window {
 public:
  // Reads bytes[0] to bytes[63].
  explicit Window(const char* bytes)
      : chunks_{Chunk(bytes), Chunk(bytes + 16), Chunk(bytes + 32), Chunk(bytes + 48)} {}

  // Bit i set when byte i equals `byte`.
  std::uint64_t Matches(char byte) const {
    return std::uint64_t{chunks_[0].Matches(byte)} | std::uint64_t{chunks_[1].Matches(byte)} << 16 |
           std::uint64_t{chunks_[2].Matches(byte)} << 32 |
           std::uint64_t{chunks_[3].Matches(byte)} << 48;
  }

 private:
  static_assert(kChunkBytes * 4 == kWindowBytes);
  Chunk chunks_[4];
};

// As Holds, for a line view of the file layer, which kLineViewSlack readable
// bytes follow: the line is read in whole windows of four chunks, past its
// end, and the bits beyond it are masked away, so that a line of up to a
// window takes no branch on its length, which would be mispredicted from one
// line to the next.
inline bool HoldsReadingPast(LineView text, char byte) {
  static_assert(kLineViewSlack >= kWindowBytes - 1, "a window past the line stays in the slack");
  for (std::size_t from = 0;; from += kWindowBytes) {
    const std::uint64_t matches = Window(text.data() + from).Matches(byte);
    const std::size_t left = text.size() - from;
    if (left <= kWindowBytes) {
      const std::uint64_t inText =
          left == kWindowBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
      return (matches & inText) != 0;
    }
    if (matches != 0) return true;
  }
}

}  // namespace byte_masks
