#include "split/common_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The run's part-full test compares whole numbers with the first number past
// the limit; the copy loop compares the limit with each number in single
// precision. For limits of every kind (fractions, whole numbers, below 1,
// near 2^24, infinite, NaN) the two agree on every number near the limit and
// at the ends of the range.
TEST(FirstNumberPast, IsWhereTheLimitComparedInSinglePrecisionIsFirstPassed) {
  constexpr std::int32_t kBound = 16777216;  // 2^24
  const Number limits[] = {0.0f,
                           -0.0f,
                           -3.5f,
                           0.5f,
                           1.0f,
                           1.5f,
                           4.0f,
                           507.0f,
                           507.75f,
                           99995.0f,
                           8388607.5f,
                           16777215.0f,
                           16777216.0f,
                           3.0e9f,
                           std::numeric_limits<Number>::infinity(),
                           -std::numeric_limits<Number>::infinity(),
                           std::numeric_limits<Number>::quiet_NaN()};
  for (const Number limit : limits) {
    const std::int32_t past = FirstNumberPast(limit);
    const auto check = [&](std::int64_t from, std::int64_t to) {
      for (std::int64_t n = std::max<std::int64_t>(from, 1); n <= to && n < kBound; ++n) {
        ASSERT_EQ(n >= past, limit < static_cast<Number>(n))
            << "limit " << limit << ", number " << n;
      }
    };
    check(1, 20);
    check(static_cast<std::int64_t>(past) - 20, static_cast<std::int64_t>(past) + 20);
    check(kBound - 20, kBound - 1);
  }
}

}  // namespace
