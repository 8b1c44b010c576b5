// The bytes of a line of up to 64 bytes sorted into classes at once, one bit
// per byte: bit i stands for byte i. The word reading walks these masks from
// word to word instead of testing byte after byte, whose branches on the
// varying lengths of the numbers would be mispredicted on every word.
//
// With SSE2 a class of sixteen bytes is two compares and a mask; elsewhere
// the same masks are made byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gcode {

inline constexpr std::size_t kMaskedLineBytes = 64;

struct LineMasks {
  std::uint64_t capitals = 0;  // 'A' to 'Z'
  std::uint64_t values = 0;    // '+' to '9': + , - . / and the digits
  std::uint64_t digits = 0;    // '0' to '9'
  std::uint64_t points = 0;    // '.'
  std::uint64_t signs = 0;     // '+' and '-'
  // The value bytes that are neither: ',' and '/'.
  std::uint64_t Marks() const { return values & ~(digits | points | signs); }
};

#if defined(__SSE2__)
namespace line_masks_detail {
template <int Chunks>
inline std::uint64_t InRange(const __m128i (&chunks)[4], char lo, char hi) {
  std::uint64_t mask = 0;
  for (int i = 0; i < Chunks; ++i) {
    const __m128i in =
        _mm_and_si128(_mm_cmpgt_epi8(chunks[i], _mm_set1_epi8(static_cast<char>(lo - 1))),
                      _mm_cmplt_epi8(chunks[i], _mm_set1_epi8(static_cast<char>(hi + 1))));
    mask |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(in))} << (16 * i);
  }
  return mask;
}
template <int Chunks>
inline std::uint64_t Equal(const __m128i (&chunks)[4], char byte) {
  std::uint64_t mask = 0;
  for (int i = 0; i < Chunks; ++i) {
    const __m128i in = _mm_cmpeq_epi8(chunks[i], _mm_set1_epi8(byte));
    mask |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(in))} << (16 * i);
  }
  return mask;
}
}  // namespace line_masks_detail

// The masks of the first 16 * Chunks of the 64 bytes at `bytes`; the
// bits of the others are 0.
template <int Chunks>
inline LineMasks MasksOf(const char* bytes) {
  using namespace line_masks_detail;
  __m128i chunks[4] = {};
  for (int i = 0; i < Chunks; ++i) {
    chunks[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
  }
  LineMasks masks;
  masks.capitals = InRange<Chunks>(chunks, 'A', 'Z');
  masks.values = InRange<Chunks>(chunks, '+', '9');
  masks.digits = InRange<Chunks>(chunks, '0', '9');
  masks.points = Equal<Chunks>(chunks, '.');
  masks.signs = Equal<Chunks>(chunks, '+') | Equal<Chunks>(chunks, '-');
  return masks;
}
#else
template <int Chunks>
inline LineMasks MasksOf(const char* bytes) {
  LineMasks masks;
  for (std::size_t i = 0; i < 16 * Chunks; ++i) {
    const char c = bytes[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c >= 'A' && c <= 'Z') masks.capitals |= bit;
    if (c >= '+' && c <= '9') masks.values |= bit;
    if (c >= '0' && c <= '9') masks.digits |= bit;
    if (c == '.') masks.points |= bit;
    if (c == '+' || c == '-') masks.signs |= bit;
  }
  return masks;
}
#endif

}  // namespace gcode
