#include "numtext/power_of_ten.h"

#include <array>
#include <cmath>

namespace {

// 10^18 < 2^63, so every power up to it fits the 64-bit significand exactly.
constexpr std::array<Extended, 19> kExactPowers = [] {
  std::array<Extended, 19> powers{};
  Extended power = 1;
  for (Extended& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// log2 10 = 3.32192809488736234787..., rounded to the double-extended format
// (the coprocessor's own constant for it has the same bits).
constexpr Extended kLog2Of10 = 0xd.49a784bcd1b8afep-2L;

}  // namespace

Extended PowerOfTen(std::int16_t n) {
  if (n >= 0 && n < static_cast<std::int16_t>(kExactPowers.size())) return kExactPowers[n];

  // 10^n = 2^t with t = n log2 10, split into the whole part i and the
  // fraction f. 2^f is formed as the square of 2^(f/2), the argument range of
  // the coprocessor's 2^x - 1 step; the texts of numbers depend on these last
  // bits, so the steps are kept as they are.
  const Extended t = kLog2Of10 * n;
  const Extended wholePart = std::floor(t);
  const Extended fraction = t - wholePart;  // exact: needs no bits below those of t
  const Extended halfPower = std::exp2(fraction / 2);
  return std::ldexp(halfPower * halfPower, static_cast<int>(wholePart));
}
