#include "numtext/power_of_ten.h"

#include <array>
#include <cstdint>

namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang

// 10^18 < 2^63, so every power up to it fits the 64-bit significand exactly.
constexpr std::array<std::uint64_t, 19> kExactPowers = [] {
  std::array<std::uint64_t, 19> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// ln 2 = 0.69314718055994530941... in fixed point with 127 fraction bits, cut off.
constexpr Wide kLn2 = (Wide{0x58b90bfbe8e7bcd5} << 64) | 0xe4f1d9cc01f97b57;

// (a x b) / 2^127 cut off, for fixed-point numbers with 127 fraction bits
// below 2: the top of the 256-bit product.
Wide MultiplyFixed(Wide a, Wide b) {
  const Wide low = static_cast<std::uint64_t>(-1);
  const Wide aHigh = a >> 64, aLow = a & low, bHigh = b >> 64, bLow = b & low;
  const Wide lowProduct = aLow * bLow;
  const Wide middle1 = aHigh * bLow;
  const Wide middle2 = aLow * bHigh;
  const Wide middleSum = (lowProduct >> 64) + (middle1 & low) + (middle2 & low);
  const Wide high = aHigh * bHigh + (middle1 >> 64) + (middle2 >> 64) + (middleSum >> 64);
  // The product is high x 2^128 + (middleSum mod 2^64) x 2^64 + ...; shift by 127.
  return (high << 1) | ((middleSum & low) >> 63);
}

// 2^(x / 2^64) for 0 <= x < 2^63 (an argument in [0, 0.5)), rounded to 64
// bits: the result is the significand s of s x 2^-63. Formed as e^(x ln 2)
// from its series in fixed point with 127 fraction bits, whose cut-off
// errors stay below 2^-120, so the rounding is correct but for arguments
// within that distance of a tie. Integer arithmetic alone: the same bits on
// every processor, from no library.
std::uint64_t TwoToTheFraction(std::uint64_t x) {
  const Wide one = Wide{1} << 127;
  const Wide y = MultiplyFixed(Wide{x} << 63, kLn2);  // x ln 2 < 0.35
  Wide sum = one;
  Wide term = one;
  for (unsigned k = 1; term != 0; ++k) {
    term = MultiplyFixed(term, y) / k;
    sum += term;
  }
  // The sum lies in [1, 1.42): rounding it to 64 bits cannot carry past bit 127.
  return static_cast<std::uint64_t>((sum + (Wide{1} << 63)) >> 64);
}

}  // namespace

template <typename Format>
Format PowerOfTenIn(std::int16_t n) {
  if (n >= 0 && n < static_cast<std::int16_t>(kExactPowers.size())) return Format(kExactPowers[n]);

  // 10^n = 2^t with t = n log2 10, split into the whole part i and the
  // fraction f; h = 2^(f/2), rounded once, and the result (h x h) 2^i.
  // Every step is a rounded operation of the format or exact, so the bits
  // are those of the format alone.
  // log2 10 = 3.32192809488736234787... rounded to the double-extended format:
  // 0xd49a784bcd1b8afe x 2^-62 (the coprocessor's own constant has the same bits).
  static const Format kLog2Of10 = ScaleByTwoPower(Format(std::uint64_t{0xd49a784bcd1b8afe}), -62);
  const Format t = kLog2Of10 * Format(n);
  const Format wholePart = Floor(t);
  const Format fraction = t - wholePart;  // exact: needs no bits below those of t
  // |t| >= log2 10 has no bits below 2^-62, so f 2^63 = (f/2) 2^64 is a whole number.
  const auto halfFraction = static_cast<std::uint64_t>(NearestInt64(ScaleByTwoPower(fraction, 63)));
  const Format halfPower = ScaleByTwoPower(Format(TwoToTheFraction(halfFraction)), -63);
  return ScaleByTwoPower(halfPower * halfPower, static_cast<int>(NearestInt64(wholePart)));
}

template long double PowerOfTenIn<long double>(std::int16_t n);
template SoftExtended PowerOfTenIn<SoftExtended>(std::int16_t n);

Extended PowerOfTen(std::int16_t n) { return PowerOfTenIn<Extended>(n); }
