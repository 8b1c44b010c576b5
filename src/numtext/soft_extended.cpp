// The arithmetic of the software double-extended type: every result is formed
// exactly in 128 bits (or with a sticky bit for what lies below them) and
// rounded once.
#include <bit>
#include <utility>

#include "numtext/soft_extended_parts.h"

namespace soft_extended {

SoftExtended NaNResult(SoftExtended a, SoftExtended b) {
  if (!IsNaN(a)) return Quieted(b);
  if (!IsNaN(b)) return Quieted(a);
  if (IsQuiet(a) != IsQuiet(b)) return IsQuiet(a) ? a : b;
  if (a.significand() != b.significand()) return Quieted(b.significand() > a.significand() ? b : a);
  return Quieted(IsNegative(a) ? b : a);
}

Unpacked Unpack(SoftExtended x) {
  const int field = ExponentField(x);
  if (field != 0) return {IsNegative(x), field - kBias, x.significand()};
  // A subnormal has the exponent of the field 1 and no integer bit.
  const int shift = std::countl_zero(x.significand());
  return {IsNegative(x), 1 - kBias - shift, x.significand() << shift};
}

SoftExtended RoundToFormat(bool negative, int scale, Wide magnitude) {
  const std::uint16_t sign = negative ? kSignBit : 0;
  if (magnitude == 0) return Zero(negative);

  // Normalise to bit 127; the value is then 1.f x 2^(scale + 127).
  const int high = static_cast<int>(
      magnitude >> 64 != 0 ? std::countl_zero(static_cast<std::uint64_t>(magnitude >> 64))
                           : 64 + std::countl_zero(static_cast<std::uint64_t>(magnitude)));
  magnitude <<= high;
  int field = scale - high + 127 + kBias;

  // The significand is the top 64 bits, or fewer for a subnormal, which keeps
  // the scale of the field 1.
  int drop = 64;
  if (field < 1) {
    drop += 1 - field;
    field = 0;
  }
  std::uint64_t kept;
  bool roundBit;
  bool below;
  if (drop >= 129) {
    kept = 0;
    roundBit = false;
    below = true;
  } else if (drop == 128) {
    kept = 0;
    roundBit = (magnitude >> 127) != 0;
    below = (magnitude << 1) != 0;
  } else {
    kept = static_cast<std::uint64_t>(magnitude >> drop);
    roundBit = ((magnitude >> (drop - 1)) & 1) != 0;
    below = (magnitude << (129 - drop)) != 0;
  }
  if (roundBit && (below || (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {  // carried out of 64 bits: 1.111... became 10.000...
      kept = kIntegerBit;
      ++field;
    }
  }
  if (field == 0 && (kept & kIntegerBit) != 0) field = 1;  // rounded up to the smallest normal
  if (field >= kExponentMask) return Infinity(negative);
  return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field), kept);
}

namespace {

SoftExtended Add(SoftExtended a, SoftExtended b) {
  if (IsNaN(a) || IsNaN(b)) return NaNResult(a, b);
  if (IsInfinity(a)) return IsInfinity(b) && IsNegative(a) != IsNegative(b) ? DefaultNaN() : a;
  if (IsInfinity(b)) return b;
  if (IsZero(a) && IsZero(b)) return Zero(IsNegative(a) && IsNegative(b));
  if (IsZero(a)) return b;
  if (IsZero(b)) return a;

  Unpacked larger = Unpack(a);
  Unpacked smaller = Unpack(b);
  if (larger.exponent < smaller.exponent ||
      (larger.exponent == smaller.exponent && larger.significand < smaller.significand)) {
    std::swap(larger, smaller);
  }
  // The larger significand at bits 126..63 leaves a bit for the carry above
  // and 63 below, far more than the guard and sticky bits that rounding needs.
  const Wide large = static_cast<Wide>(larger.significand) << 63;
  Wide small = static_cast<Wide>(smaller.significand) << 63;
  const int distance = larger.exponent - smaller.exponent;
  if (distance >= 127) {
    small = 1;  // only its presence below the rounding place counts
  } else if (distance > 0) {
    const bool lost = (small << (128 - distance)) != 0;
    small = (small >> distance) | static_cast<Wide>(lost);
  }
  const bool sameSign = larger.negative == smaller.negative;
  const Wide sum = sameSign ? large + small : large - small;
  // An exact cancellation is +0 when rounding to nearest.
  if (sum == 0) return Zero(false);
  return RoundToFormat(larger.negative, larger.exponent - 126, sum);
}

}  // namespace
}  // namespace soft_extended

using namespace soft_extended;

SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b); }

SoftExtended operator-(SoftExtended a, SoftExtended b) {
  // A NaN operand keeps its own sign; only a number is negated.
  return IsNaN(b) ? NaNResult(a, b) : Add(a, -b);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  if (IsNaN(a) || IsNaN(b)) return NaNResult(a, b);
  const bool negative = IsNegative(a) != IsNegative(b);
  if (IsInfinity(a) || IsInfinity(b)) {
    return IsZero(a) || IsZero(b) ? DefaultNaN() : Infinity(negative);
  }
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  const Wide product = static_cast<Wide>(x.significand) * y.significand;
  return RoundToFormat(negative, x.exponent + y.exponent - 126, product);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  if (IsNaN(a) || IsNaN(b)) return NaNResult(a, b);
  const bool negative = IsNegative(a) != IsNegative(b);
  if (IsInfinity(a)) return IsInfinity(b) ? DefaultNaN() : Infinity(negative);
  if (IsInfinity(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? DefaultNaN() : Infinity(negative);
  if (IsZero(a)) return Zero(negative);
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  // 127 or 128 bits of the quotient in two steps of long division, as the
  // first quotient alone may have only 64; the last remainder is the sticky bit.
  const Wide numerator = static_cast<Wide>(x.significand) << 64;
  const Wide first = numerator / y.significand;
  const Wide firstRemainder = numerator % y.significand;
  const Wide next = (firstRemainder << 63) / y.significand;
  const bool inexact = (firstRemainder << 63) % y.significand != 0;
  const Wide quotient = (first << 63) | next | static_cast<Wide>(inexact);
  return RoundToFormat(negative, x.exponent - y.exponent - 127, quotient);
}

bool operator==(SoftExtended a, SoftExtended b) {
  if (IsNaN(a) || IsNaN(b)) return false;
  if (IsZero(a) && IsZero(b)) return true;
  return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

bool operator<(SoftExtended a, SoftExtended b) {
  if (IsNaN(a) || IsNaN(b)) return false;
  if (IsZero(a) && IsZero(b)) return false;
  if (IsNegative(a) != IsNegative(b)) return IsNegative(a);
  // Without the sign, the fields order the magnitudes as one 79-bit number.
  const auto magnitude = [](SoftExtended x) {
    return (static_cast<Wide>(ExponentField(x)) << 64) | x.significand();
  };
  return IsNegative(a) ? magnitude(b) < magnitude(a) : magnitude(a) < magnitude(b);
}
