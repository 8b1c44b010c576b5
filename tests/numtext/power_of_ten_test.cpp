#include "numtext/power_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

std::string Hex(Extended x) {
  std::ostringstream out;
  out << std::hexfloat << x;
  return out.str();
}

TEST(PowerOfTen, ZeroToEighteenAreExact) {
  const std::uint64_t expected[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL};
  for (int n = 0; n <= 18; ++n) {
    EXPECT_EQ(PowerOfTen(static_cast<std::int16_t>(n)), static_cast<Extended>(expected[n]))
        << "10^" << n;
  }
}

// Outside 0..18 the power comes from log2 10 and exp2, and its error grows
// with n: t = n log2 10 is rounded to 64 bits (half a unit, at most
// |t| 2^-64) after a constant that is itself off by up to 2^-64 relative, so
// 2^t is off by up to about ln 2 x 1.3 x |t| x 2^-64 relative, plus a few
// units for the rounded steps after it.
TEST(PowerOfTen, OtherExponentsComeCloseToTheTruePower) {
  struct Row {
    int n;
    Extended nearest;  // 10^n correctly rounded to the double-extended format
  };
  const Row rows[] = {
      {-1, 0xc.ccccccccccccccdp-7L},    {-2, 0xa.3d70a3d70a3d70ap-10L},
      {-3, 0x8.3126e978d4fdf3bp-13L},   {-7, 0xd.6bf94d5e57a42bcp-27L},
      {-16, 0xe.69594bec44de15bp-57L},  {-18, 0x9.392ee8e921d5d07p-63L},
      {-23, 0xc.16d9a0095928a27p-80L},  {-45, 0xb.6b00d69bb55c8d1p-153L},
      {-306, 0xb.3c4f1ba87bc8697p-1020L}, {19, 0x8.ac7230489e8p+60L},
      {20, 0xa.d78ebc5ac62p+63L},       {22, 0x8.78678326eac9p+70L},
      {23, 0xa.968163f0a57b4p+73L},     {38, 0x9.6769950b50d88f4p+123L},
      {306, 0xb.6472e511c81471ep+1013L},
  };
  for (const Row& row : rows) {
    const Extended got = PowerOfTen(static_cast<std::int16_t>(row.n));
    const Extended t = Magnitude(row.n * 3.3219280948873623478L);
    const Extended allowed = (t + 8) * 0x1p-64L;
    EXPECT_LE(Magnitude(got - row.nearest) / row.nearest, allowed)
        << "10^" << row.n << " gave " << Hex(got) << ", nearest is " << Hex(row.nearest);
  }
}

TEST(PowerOfTen, NeighbouringPowersDifferByTen) {
  // A wrong split of t into its whole part and fraction shows up as a factor of 2.
  for (int n = -1; n >= -60; --n) {
    const Extended power = PowerOfTen(static_cast<std::int16_t>(n));
    const Extended next = PowerOfTen(static_cast<std::int16_t>(n + 1));
    EXPECT_NEAR(static_cast<double>(next / power), 10.0, 1e-15) << "10^" << n;
  }
}

}  // namespace
