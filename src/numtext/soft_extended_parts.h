// The pieces the software double-extended operations share: the fields of
// the format, the NaN rules and the one rounding step every result takes.
#pragma once

#include <cstdint>

#include "numtext/soft_extended.h"

namespace soft_extended {

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang

constexpr int kBias = 16383;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7fff;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

inline bool IsNegative(SoftExtended x) { return (x.signExponent() & kSignBit) != 0; }
inline int ExponentField(SoftExtended x) { return x.signExponent() & kExponentMask; }
inline bool IsZero(SoftExtended x) { return ExponentField(x) == 0 && x.significand() == 0; }
inline bool IsInfinity(SoftExtended x) {
  return ExponentField(x) == kExponentMask && x.significand() == kIntegerBit;
}
inline bool IsNaN(SoftExtended x) {
  return ExponentField(x) == kExponentMask && x.significand() != kIntegerBit;
}
inline bool IsQuiet(SoftExtended x) { return (x.significand() & kQuietBit) != 0; }

inline SoftExtended Zero(bool negative) {
  return SoftExtended::FromBits(negative ? kSignBit : 0, 0);
}
inline SoftExtended Infinity(bool negative) {
  return SoftExtended::FromBits(
      static_cast<std::uint16_t>((negative ? kSignBit : 0) | kExponentMask), kIntegerBit);
}

// The coprocessor's "real indefinite", the result of an invalid operation on numbers.
inline SoftExtended DefaultNaN() { return SoftExtended::FromBits(0xffff, 0xc000000000000000u); }

inline SoftExtended Quieted(SoftExtended nan) {
  return SoftExtended::FromBits(nan.signExponent(), nan.significand() | kQuietBit);
}

// The result of an operation on a and b of which at least one is a NaN.
SoftExtended NaNResult(SoftExtended a, SoftExtended b);

// A finite non-zero value as significand x 2^(exponent - 63), the
// significand normalised so that bit 63 is set (subnormals included).
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};
Unpacked Unpack(SoftExtended x);

// magnitude x 2^scale with the given sign, rounded once to the format: to
// nearest, ties to even, to a subnormal or zero below the normal range and
// to an infinity above it. Bits of the exact value below those of the
// magnitude must be folded into its lowest bit (a sticky bit) by the caller,
// which is exact as long as that bit lies below the rounding place.
SoftExtended RoundToFormat(bool negative, int scale, Wide magnitude);

}  // namespace soft_extended
