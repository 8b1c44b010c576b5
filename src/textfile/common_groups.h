// The pre-scan counts the lines of the common form by counting their CRs.
// A window of 64 bytes at a time costs a mask of each kind of line end, a
// bit count and a few tests. Most of a program lies in groups of sixteen
// windows that plainly hold the form: every window holds a CR and no CR
// comes right after an LF. Such a group is tested and counted in one pass of
// vector compares and byte sums, with one test at its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textfile/byte_masks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace common_groups {

inline constexpr std::size_t kGroupWindows = 16;
inline constexpr std::size_t kGroupBytes = kGroupWindows * byte_masks::kWindowBytes;

// The CRs of a window's mask `carriageReturns` that come right after an LF
// (`lineFeeds`, and `lineFeedBefore`, 1 when the byte before the window is
// one): such a CR may be an ordinary byte of its line.
inline std::uint64_t CrsAfterLineFeed(std::uint64_t carriageReturns, std::uint64_t lineFeeds,
                                      std::uint64_t lineFeedBefore) {
  return carriageReturns & (lineFeeds << 1 | lineFeedBefore);
}

// The CRs among bytes[0] to bytes[kGroupBytes - 1] when every window of the
// group holds at least one and none of them comes right after an LF, the
// byte before the group (bytes[-1], which must be readable) included; 0
// otherwise. Window by window with masks, on any processor.
inline std::uint64_t PortableCarriageReturnsOfGroup(const char* bytes) {
  std::uint64_t count = 0;
  std::uint64_t lineFeedBefore = bytes[-1] == '\n' ? 1 : 0;
  for (std::size_t window = 0; window < kGroupBytes; window += byte_masks::kWindowBytes) {
    const byte_masks::Window masks(bytes + window);
    const std::uint64_t carriageReturns = masks.Matches('\r');
    const std::uint64_t lineFeeds = masks.Matches('\n');
    if (carriageReturns == 0 || CrsAfterLineFeed(carriageReturns, lineFeeds, lineFeedBefore) != 0) {
      return 0;
    }
    lineFeedBefore = lineFeeds >> (byte_masks::kWindowBytes - 1);
    count += byte_masks::CountSetBits(carriageReturns);
  }
  return count;
}

#if defined(__SSE2__)
namespace detail {

// 0xFF in every byte of the sixteen from `at` that is `byte`, 0 elsewhere.
inline __m128i Is(const char* at, __m128i byte) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), byte);
}

}  // namespace detail

// The same, sixteen bytes to a compare. A match is -1, so the four chunks
// of a window added give -1 to -4 in each lane where the window holds a
// CR: its sign bit is set, and subtracting it counts the CRs into a byte sum
// (at most 64 a lane in a group). The bytes one place earlier, compared
// with LF, find a CR after an LF. The group is judged once, at its end.
inline std::uint64_t CarriageReturnsOfGroup(const char* bytes) {
  using detail::Is;
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  __m128i sums = _mm_setzero_si128();
  __m128i afterLineFeed = _mm_setzero_si128();
  int everyWindowHasOne = 1;
  for (std::size_t window = 0; window < kGroupBytes; window += byte_masks::kWindowBytes) {
    const char* at = bytes + window;
    const __m128i first = Is(at, carriageReturn);
    const __m128i second = Is(at + 16, carriageReturn);
    const __m128i third = Is(at + 32, carriageReturn);
    const __m128i fourth = Is(at + 48, carriageReturn);
    const __m128i afterInWindow =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(first, Is(at - 1, lineFeed)),
                                  _mm_and_si128(second, Is(at + 15, lineFeed))),
                     _mm_or_si128(_mm_and_si128(third, Is(at + 31, lineFeed)),
                                  _mm_and_si128(fourth, Is(at + 47, lineFeed))));
    afterLineFeed = _mm_or_si128(afterLineFeed, afterInWindow);
    const __m128i inWindow = _mm_add_epi8(_mm_add_epi8(first, second), _mm_add_epi8(third, fourth));
    sums = _mm_sub_epi8(sums, inWindow);
    everyWindowHasOne &= static_cast<int>(_mm_movemask_epi8(inWindow) != 0);
  }
  if (everyWindowHasOne == 0 || _mm_movemask_epi8(afterLineFeed) != 0) return 0;
  const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
  return static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
}
#else
inline std::uint64_t CarriageReturnsOfGroup(const char* bytes) {
  return PortableCarriageReturnsOfGroup(bytes);
}
#endif

}  // namespace common_groups
