// A copy of the few bytes of a line piece, inline. The pieces the copy loop
// writes are mostly 4 to 40 bytes long; for those a library call costs more
// in its set-up than in its copying. Every byte read and written lies inside
// the source and the destination: the bytes are moved as two overlapping
// words of the largest width the length allows, or in sixteen-byte steps;
// only CopyInSteps and CopyInStepsSeeking, for a caller that has room past
// both, reach beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace short_copy {

// Moves bytes [from, from + width) and [from + count - width, from + count)
// of `source` to the same places of `target`; the two may overlap.
template <std::size_t Width>
inline void CopyEnds(char* target, const char* source, std::size_t count) {
  char head[Width];
  char tail[Width];
  std::memcpy(head, source, Width);
  std::memcpy(tail, source + count - Width, Width);
  std::memcpy(target, head, Width);
  std::memcpy(target + count - Width, tail, Width);
}

// Copies `count` bytes from `source` to `target`, which do not overlap.
inline void Copy(char* target, const char* source, std::size_t count) {
  if (count >= 16) {
    std::size_t done = 0;
    for (; done + 16 < count; done += 16) std::memcpy(target + done, source + done, 16);
    std::memcpy(target + count - 16, source + count - 16, 16);
  } else if (count >= 8) {
    CopyEnds<8>(target, source, count);
  } else if (count >= 4) {
    CopyEnds<4>(target, source, count);
  } else if (count != 0) {
    target[0] = source[0];
    target[count / 2] = source[count / 2];
    target[count - 1] = source[count - 1];
  }
}

// The bytes a copy in sixteen-byte steps may move past the end of a count.
inline constexpr std::size_t kStep = 16;
inline constexpr std::size_t kMaxOverrun = kStep - 1;

// Copies `count` bytes from `source` to `target`, which do not overlap, in
// whole sixteen-byte steps: up to kMaxOverrun bytes past `source + count`
// are read and the same number past `target + count` written, so both
// must be there. For bytes with room after them on both sides, such as a
// line view and a buffer's free room, this is fewer steps than Copy.
inline void CopyInSteps(char* target, const char* source, std::size_t count) {
  for (std::size_t done = 0; done < count; done += kStep) {
    std::memcpy(target + done, source + done, kStep);
  }
}

// The bytes CopyInStepsSeeking may move past the end of a count: its first
// two steps are taken for every count, 0 too.
inline constexpr std::size_t kMaxSeekingOverrun = 2 * kStep;

// CopyInSteps, which also tells whether `byte` is among the bytes it moved:
// true when the count's bytes hold it, and perhaps when only the overrun's
// bytes do. The bytes are compared as they pass, at one compare a step. The
// first two steps are taken for every count, up to kMaxSeekingOverrun bytes
// past both ends: most pieces the copy loop writes fit in them, and a loop
// that ends after one step for some and after two for others ends on a
// branch that cannot be foretold.
inline bool CopyInStepsSeeking(char* target, const char* source, std::size_t count, char byte) {
#if defined(__SSE2__)
  const __m128i sought = _mm_set1_epi8(byte);
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + kStep));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target + kStep), second);
  __m128i found = _mm_or_si128(_mm_cmpeq_epi8(first, sought), _mm_cmpeq_epi8(second, sought));
  for (std::size_t done = 2 * kStep; done < count; done += kStep) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + done));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + done), bytes);
    found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, sought));
  }
  return _mm_movemask_epi8(found) != 0;
#else
  CopyInSteps(target, source, count < 2 * kStep ? 2 * kStep : count);
  return std::memchr(source, byte, count) != nullptr;
#endif
}

}  // namespace short_copy
