// The software double-extended type against the x87 long double, bit for
// bit, over random operands of every kind: each operation of the format the
// system uses, kDifferentialCount times: 10 million in the plain build, 1
// million where the sanitizers slow each operation some twenty times (set in
// tests/numtext/CMakeLists.txt). The operands are random bit patterns over
// every exponent, with extra weight on what makes rounding hard: subnormals
// and the edges of the range, infinities and NaNs with random payloads,
// neighbouring exponents (cancellation), significands with long runs of ones
// or zeros (ties and carries), and the values a run meets (widened floats,
// whole numbers, decimal quotients). NaN results are compared bit for bit as
// well: the software type gives the coprocessor's payloads and signs. The
// operand sequence is seeded, the same on every run.
//
// Only where long double is the x87 format; elsewhere the test is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "numtext/hardware_extended.h"
#include "numtext/soft_extended.h"

#ifndef NCSPLIT_DIFFERENTIAL_COUNT
#define NCSPLIT_DIFFERENTIAL_COUNT 10000000
#endif

namespace {

constexpr long kDifferentialCount = NCSPLIT_DIFFERENTIAL_COUNT;
constexpr bool kX87 = std::numeric_limits<long double>::digits == 64;

struct Bits {
  std::uint16_t signExponent;
  std::uint64_t significand;
  bool operator==(const Bits&) const = default;
};

Bits BitsOf(SoftExtended x) { return {x.signExponent(), x.significand()}; }

Bits BitsOf(long double x) {
  Bits bits{};
  std::memcpy(&bits.significand, &x, sizeof bits.significand);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&x) + 8,
              sizeof bits.signExponent);
  return bits;
}

long double HardwareOf(Bits bits) {
  long double x = 0;
  std::memcpy(&x, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.signExponent,
              sizeof bits.signExponent);
  return x;
}

SoftExtended SoftOf(Bits bits) {
  return SoftExtended::FromBits(bits.signExponent, bits.significand);
}

std::string Show(Bits bits) {
  std::ostringstream out;
  out << std::hex << "[" << bits.signExponent << " " << bits.significand << "] " << SoftOf(bits);
  return out.str();
}

std::ostream& operator<<(std::ostream& out, Bits bits) { return out << Show(bits); }

// Random operands, seeded: the same sequence on every run.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Next() { return random_(); }
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }

  // A canonical encoding: the integer bit set exactly when the exponent field
  // is not zero, and an infinity or NaN in the all-ones field.
  static Bits Canonical(bool negative, int field, std::uint64_t fraction) {
    const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
    std::uint64_t significand = fraction & ~(std::uint64_t{1} << 63);
    if (field != 0) significand |= std::uint64_t{1} << 63;
    return {static_cast<std::uint16_t>(sign | field), significand};
  }

  // Significand bits that make rounding hard as often as random ones make it easy.
  std::uint64_t Fraction() {
    switch (Below(6)) {
      case 0: {  // a run of ones or zeros below a random head
        const unsigned cut = Below(64);
        const std::uint64_t head = Next() & (cut == 0 ? 0 : ~std::uint64_t{0} << (64 - cut));
        return Below(2) != 0 ? head | (cut == 64 ? 0 : ~std::uint64_t{0} >> cut) : head;
      }
      case 1:  // a few bits at the top only
        return Next() & (~std::uint64_t{0} << (40 + Below(24)));
      default:
        return Next();
    }
  }

  Bits Any() {
    const bool negative = Below(2) != 0;
    switch (Below(16)) {
      case 0:  // subnormal, or the smallest normals
        return Canonical(negative, Below(4) == 0 ? 1 : 0, Fraction() >> Below(64));
      case 1:  // the largest normals
        return Canonical(negative, 0x7ffe - static_cast<int>(Below(3)), Fraction());
      case 2: {  // infinity or a NaN, quiet or signalling
        const std::uint64_t payload =
            Below(3) == 0 ? 0 : Fraction() | (Below(2) != 0 ? std::uint64_t{1} << 62 : 0);
        return Canonical(negative, 0x7fff,
                         payload == 0 && Below(2) != 0 ? std::uint64_t{1} << 62 : payload);
      }
      case 3:  // zero
        return Canonical(negative, 0, 0);
      case 4:  // a float widened, as a variable's value
        return BitsOf(static_cast<long double>(FloatOf(static_cast<std::uint32_t>(Next()))));
      case 5:  // a whole number of up to 64 bits, or a small one
        return BitsOf(static_cast<long double>(static_cast<std::int64_t>(Next() >> Below(64))) *
                      (negative ? -1 : 1));
      case 6: {  // a decimal value as text gives it: digits over a power of ten
        const auto digits = static_cast<long double>(Next() % 1000000000000000000u);
        return BitsOf(digits / kPowers[Below(19)]);
      }
      case 7:  // near one, where whole-number rounding ties
        return Canonical(negative, 16383 + static_cast<int>(Below(70)) - 5, Fraction());
      default:
        return Canonical(negative, static_cast<int>(Below(0x8000)), Fraction());
    }
  }

  // A second operand whose exponent lies near `other`'s (for cancellation in
  // sums) or near where the product or quotient leaves the normal range.
  Bits Beside(Bits other) {
    const int field = other.signExponent & 0x7fff;
    const bool negative = Below(2) != 0;
    switch (Below(4)) {
      case 0: {
        const int near = field + static_cast<int>(Below(140)) - 70;
        return Canonical(negative, near < 0 ? 0 : near > 0x7ffe ? 0x7ffe : near, Fraction());
      }
      case 1: {  // the product just below the smallest normal or above the largest
        const int toEdge =
            (Below(2) != 0 ? 1 : 0x7ffe) + 16383 - field + static_cast<int>(Below(130)) - 65;
        return Canonical(negative, toEdge < 0 ? 0 : toEdge > 0x7ffe ? 0x7ffe : toEdge, Fraction());
      }
      case 2: {  // the quotient near the edges
        const int toEdge =
            field - (Below(2) != 0 ? 1 : 0x7ffe) + 16383 + static_cast<int>(Below(130)) - 65;
        return Canonical(negative, toEdge < 0 ? 0 : toEdge > 0x7ffe ? 0x7ffe : toEdge, Fraction());
      }
      default:
        return Any();
    }
  }

  static float FloatOf(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

 private:
  static constexpr long double kPowers[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                              1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                              1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
  std::mt19937_64 random_;
};

// Runs `check` kDifferentialCount times; it gives an empty text when the two
// types agree and a description otherwise. The first mismatches are printed.
void ExpectAgreement(const char* kind, std::uint64_t seed,
                     const std::function<std::string(Operands&)>& check) {
  if (!kX87) GTEST_SKIP() << "long double is not the x87 format here: nothing to compare with";
  Operands operands(seed);
  long mismatches = 0;
  for (long i = 0; i < kDifferentialCount; ++i) {
    const std::string mismatch = check(operands);
    if (mismatch.empty()) continue;
    if (++mismatches <= 10) ADD_FAILURE() << kind << ": " << mismatch;
  }
  EXPECT_EQ(mismatches, 0) << kind << " over " << kDifferentialCount << " operations";
}

template <typename Soft, typename Hardware>
void ExpectBinaryAgreement(const char* kind, std::uint64_t seed, Soft soft, Hardware hardware) {
  // How often each class of result came out, so that the operands are seen
  // to reach them all: zeros, subnormals, normals, infinities and NaNs.
  long resultsOfClass[5] = {};
  ExpectAgreement(kind, seed, [&](Operands& operands) {
    const Bits a = operands.Any();
    const Bits b = operands.Below(2) != 0 ? operands.Beside(a) : operands.Any();
    const long double result = hardware(HardwareOf(a), HardwareOf(b));
    const int resultClass = std::fpclassify(result);
    ++resultsOfClass[resultClass == FP_ZERO        ? 0
                     : resultClass == FP_SUBNORMAL ? 1
                     : resultClass == FP_NORMAL    ? 2
                     : resultClass == FP_INFINITE  ? 3
                                                   : 4];
    const Bits expected = BitsOf(result);
    const Bits got = BitsOf(soft(SoftOf(a), SoftOf(b)));
    if (got == expected) return std::string();
    return Show(a) + " and " + Show(b) + ": got " + Show(got) + ", x87 " + Show(expected);
  });
  if (!kX87) return;
  for (long count : resultsOfClass)
    EXPECT_GE(count, kDifferentialCount / 1000) << kind << ": a class of result too rare";
}

template <typename Soft, typename Hardware>
void ExpectUnaryAgreement(const char* kind, std::uint64_t seed, Soft soft, Hardware hardware) {
  ExpectAgreement(kind, seed, [&](Operands& operands) {
    const Bits a = operands.Any();
    const auto expected = hardware(HardwareOf(a));
    const auto got = soft(SoftOf(a));
    if (got == expected) return std::string();
    std::ostringstream out;
    out << Show(a) << ": got " << got << ", x87 " << expected;
    return out.str();
  });
}

TEST(SoftExtendedAgainstX87, Addition) {
  ExpectBinaryAgreement("a + b", 1, std::plus<SoftExtended>(), std::plus<long double>());
}

TEST(SoftExtendedAgainstX87, Subtraction) {
  ExpectBinaryAgreement("a - b", 2, std::minus<SoftExtended>(), std::minus<long double>());
}

TEST(SoftExtendedAgainstX87, Multiplication) {
  ExpectBinaryAgreement("a * b", 3, std::multiplies<SoftExtended>(),
                        std::multiplies<long double>());
}

TEST(SoftExtendedAgainstX87, Division) {
  ExpectBinaryAgreement("a / b", 4, std::divides<SoftExtended>(), std::divides<long double>());
}

TEST(SoftExtendedAgainstX87, Comparisons) {
  // All five at once, as one small number per pair.
  const auto compare = [](auto a, auto b) {
    return (a == b) | (a < b) << 1 | (a <= b) << 2 | (a > b) << 3 | (a >= b) << 4;
  };
  ExpectAgreement("comparisons", 5, [&](Operands& operands) {
    const Bits a = operands.Any();
    // Equal magnitudes often, the zeros of both signs among them.
    const Bits b =
        operands.Below(4) == 0
            ? Bits{static_cast<std::uint16_t>(a.signExponent ^ (operands.Below(2) << 15)),
                   a.significand}
            : operands.Beside(a);
    const int expected = compare(HardwareOf(a), HardwareOf(b));
    const int got = compare(SoftOf(a), SoftOf(b));
    if (got == expected) return std::string();
    return Show(a) + " and " + Show(b) + ": got " + std::to_string(got) + ", x87 " +
           std::to_string(expected);
  });
}

TEST(SoftExtendedAgainstX87, FromSinglePrecision) {
  ExpectAgreement("from float", 6, [](Operands& operands) {
    const std::uint32_t bits = static_cast<std::uint32_t>(operands.Next());
    const float f = Operands::FloatOf(bits);
    const Bits expected = BitsOf(static_cast<long double>(f));
    const Bits got = BitsOf(SoftExtended(f));
    if (got == expected) return std::string();
    std::ostringstream out;
    out << std::hex << "float bits " << bits << ": got " << Show(got) << ", x87 " << Show(expected);
    return out.str();
  });
}

TEST(SoftExtendedAgainstX87, FromIntegers) {
  ExpectAgreement("from integers", 7, [](Operands& operands) {
    const std::uint64_t bits = operands.Next() >> operands.Below(64);
    const auto signedValue = static_cast<std::int64_t>(operands.Below(2) != 0 ? ~bits : bits);
    const Bits expected[] = {BitsOf(static_cast<long double>(bits)),
                             BitsOf(static_cast<long double>(signedValue))};
    const Bits got[] = {BitsOf(SoftExtended(bits)), BitsOf(SoftExtended(signedValue))};
    if (got[0] == expected[0] && got[1] == expected[1]) return std::string();
    return "integer " + std::to_string(bits) + " or " + std::to_string(signedValue) + ": got " +
           Show(got[0]) + ", " + Show(got[1]) + ", x87 " + Show(expected[0]) + ", " +
           Show(expected[1]);
  });
}

// Floats and doubles compared by their bits, so that NaNs compare too.
std::uint32_t SingleBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

std::uint64_t DoubleBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

TEST(SoftExtendedAgainstX87, ToSinglePrecision) {
  ExpectUnaryAgreement(
      "to float", 8, [](SoftExtended x) { return SingleBits(ToSingle(x)); },
      [](long double x) { return SingleBits(static_cast<float>(x)); });
}

TEST(SoftExtendedAgainstX87, ToDoublePrecision) {
  ExpectUnaryAgreement(
      "to double", 9, [](SoftExtended x) { return DoubleBits(ToDouble(x)); },
      [](long double x) { return DoubleBits(static_cast<double>(x)); });
}

TEST(SoftExtendedAgainstX87, NearestWholeNumber) {
  ExpectUnaryAgreement(
      "nearest whole number", 10, [](SoftExtended x) { return BitsOf(NearestInteger(x)); },
      [](long double x) { return BitsOf(std::nearbyint(x)); });
}

TEST(SoftExtendedAgainstX87, NearestInt64) {
  ExpectUnaryAgreement(
      "nearest int64", 11, [](SoftExtended x) { return NearestInt64(x); },
      [](long double x) { return static_cast<std::int64_t>(std::llrint(x)); });
}

TEST(SoftExtendedAgainstX87, Floor) {
  ExpectUnaryAgreement(
      "floor", 12, [](SoftExtended x) { return BitsOf(Floor(x)); },
      [](long double x) { return BitsOf(std::floor(x)); });
}

TEST(SoftExtendedAgainstX87, ScalingByPowersOfTwo) {
  ExpectAgreement("scaling by 2^n", 13, [](Operands& operands) {
    const Bits a = operands.Any();
    // Mostly within the range of exponents, sometimes far beyond it.
    const int n = operands.Below(8) == 0 ? static_cast<int>(operands.Next() % 80001) - 40000
                                         : static_cast<int>(operands.Below(2 * 16500)) - 16500;
    const Bits expected = BitsOf(std::ldexp(HardwareOf(a), n));
    const Bits got = BitsOf(ScaleByTwoPower(SoftOf(a), n));
    if (got == expected) return std::string();
    return Show(a) + " x 2^" + std::to_string(n) + ": got " + Show(got) + ", x87 " + Show(expected);
  });
}

// What the functions without rounding say of one value.
struct Traits {
  int classification;
  bool sign;
  bool finite;
  int exponent;
  Bits magnitude;
  Bits negated;
  bool operator==(const Traits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Traits& t) {
  return out << "class " << t.classification << " sign " << t.sign << " finite " << t.finite
             << " exponent " << t.exponent << " magnitude " << t.magnitude << " negated "
             << t.negated;
}

TEST(SoftExtendedAgainstX87, ClassificationSignMagnitudeAndExponent) {
  ExpectUnaryAgreement(
      "classification", 14,
      [](SoftExtended x) {
        return Traits{Classify(x),       SignBit(x),           IsFinite(x),
                      BinaryExponent(x), BitsOf(Magnitude(x)), BitsOf(-x)};
      },
      [](long double x) {
        return Traits{std::fpclassify(x), std::signbit(x),      std::isfinite(x),
                      std::ilogb(x),      BitsOf(std::fabs(x)), BitsOf(-x)};
      });
}

}  // namespace
