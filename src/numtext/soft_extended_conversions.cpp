// The conversions of the software double-extended type, its rounding to
// whole numbers, its scaling by powers of two and its classification.
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <ostream>

#include "numtext/soft_extended_parts.h"

using namespace soft_extended;

namespace {

// A binary interchange format narrower than this one: single or double precision.
struct NarrowFormat {
  int significandBits;  // with the hidden bit: 24 or 53
  int exponentBits;     // 8 or 11
};
constexpr NarrowFormat kSingle{24, 8};
constexpr NarrowFormat kDouble{53, 11};

// The narrow format's bits as an exact double-extended value. A signalling
// NaN comes out quiet, as the coprocessor loads it.
SoftExtended FromNarrow(std::uint64_t bits, NarrowFormat format) {
  const int fractionBits = format.significandBits - 1;
  const int maxField = (1 << format.exponentBits) - 1;
  const int narrowBias = maxField >> 1;
  const bool negative = (bits >> (fractionBits + format.exponentBits)) != 0;
  const int field = static_cast<int>((bits >> fractionBits) & static_cast<std::uint64_t>(maxField));
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fractionBits) - 1);
  const std::uint16_t sign = negative ? kSignBit : 0;
  if (field == maxField) {
    if (fraction == 0) return Infinity(negative);
    return SoftExtended::FromBits(
        static_cast<std::uint16_t>(sign | kExponentMask),
        kIntegerBit | kQuietBit | (fraction << (64 - format.significandBits)));
  }
  if (field == 0) {
    // Zero or subnormal: fraction x 2^(1 - bias - fractionBits), exact.
    return RoundToFormat(negative, 1 - narrowBias - fractionBits, fraction);
  }
  const std::uint64_t significand = (std::uint64_t{1} << fractionBits) | fraction;
  return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | (field - narrowBias + kBias)),
                                significand << (64 - format.significandBits));
}

// x rounded once to the narrow format, as the coprocessor stores it: to
// nearest, ties to even, with subnormals; a NaN keeps the top bits of its
// payload and comes out quiet.
std::uint64_t ToNarrow(SoftExtended x, NarrowFormat format) {
  const int fractionBits = format.significandBits - 1;
  const int maxField = (1 << format.exponentBits) - 1;
  const int narrowBias = maxField >> 1;
  const std::uint64_t sign = static_cast<std::uint64_t>(IsNegative(x))
                             << (fractionBits + format.exponentBits);
  const std::uint64_t infinity = sign | (static_cast<std::uint64_t>(maxField) << fractionBits);
  const std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
  if (IsNaN(x)) {
    const std::uint64_t payload = (x.significand() >> (64 - format.significandBits)) & fractionMask;
    return infinity | payload | (std::uint64_t{1} << (fractionBits - 1));
  }
  if (IsInfinity(x)) return infinity;
  if (IsZero(x)) return sign;

  const Unpacked value = Unpack(x);
  // The narrow significand keeps the top significandBits bits, fewer for a
  // subnormal, which keeps the scale of the smallest normal.
  const int minExponent = 1 - narrowBias;
  int drop = 64 - format.significandBits;
  int field = value.exponent + narrowBias;
  if (value.exponent < minExponent) {
    drop += minExponent - value.exponent;
    field = 0;
  }
  std::uint64_t kept = 0;
  bool roundBit = false;
  bool below = true;
  if (drop == 64) {
    roundBit = (value.significand >> 63) != 0;
    below = (value.significand << 1) != 0;
  } else if (drop < 64) {
    kept = value.significand >> drop;
    roundBit = ((value.significand >> (drop - 1)) & 1) != 0;
    below = (value.significand << (65 - drop)) != 0;
  }
  if (roundBit && (below || (kept & 1) != 0)) ++kept;
  if (field == 0) {
    if ((kept >> fractionBits) != 0) field = 1;  // rounded up to the smallest normal
  } else if ((kept >> format.significandBits) != 0) {
    kept >>= 1;
    ++field;
  }
  if (field >= maxField) return infinity;
  return sign | (static_cast<std::uint64_t>(field) << fractionBits) | (kept & fractionMask);
}

enum class WholeRounding { kTowardMinusInfinity, kNearestEven };

SoftExtended ToWholeNumber(SoftExtended x, WholeRounding rounding) {
  if (IsNaN(x)) return Quieted(x);
  if (IsInfinity(x) || IsZero(x)) return x;
  const bool negative = IsNegative(x);
  const int exponent = ExponentField(x) - kBias;  // a subnormal is below 1 in any case
  if (exponent >= 63) return x;                   // no bits below the units

  if (exponent < 0) {
    // Below 1 in magnitude: the result is zero of the same sign, or one.
    const bool toOne = rounding == WholeRounding::kTowardMinusInfinity
                           ? negative
                           : exponent == -1 && x.significand() != kIntegerBit;  // above one half
    return toOne ? SoftExtended(negative ? -1 : 1) : Zero(negative);
  }
  const int fractionBits = 63 - exponent;
  const std::uint64_t unit = std::uint64_t{1} << fractionBits;
  const std::uint64_t fraction = x.significand() & (unit - 1);
  const std::uint64_t whole = x.significand() & ~(unit - 1);
  if (fraction == 0) return x;
  const std::uint64_t half = unit >> 1;
  const bool awayFromZero = rounding == WholeRounding::kTowardMinusInfinity
                                ? negative
                                : fraction > half || (fraction == half && (whole & unit) != 0);
  if (!awayFromZero) return SoftExtended::FromBits(x.signExponent(), whole);
  const std::uint64_t up = whole + unit;
  if (up == 0) {  // carried out of 64 bits: the next power of two
    return SoftExtended::FromBits(static_cast<std::uint16_t>(x.signExponent() + 1), kIntegerBit);
  }
  return SoftExtended::FromBits(x.signExponent(), up);
}

}  // namespace

SoftExtended::SoftExtended(float value)
    : SoftExtended(FromNarrow(std::bit_cast<std::uint32_t>(value), kSingle)) {}

SoftExtended::SoftExtended(double value)
    : SoftExtended(FromNarrow(std::bit_cast<std::uint64_t>(value), kDouble)) {}

SoftExtended::SoftExtended(long double value) {
  using Limits = std::numeric_limits<long double>;
  if constexpr (Limits::digits == 64) {
    // The x87 format itself: significand, then sign and exponent, little-endian.
    std::memcpy(&significand_, &value, sizeof significand_);
    std::memcpy(&signExponent_,
                reinterpret_cast<const unsigned char*>(&value) + sizeof significand_,
                sizeof signExponent_);
  } else if constexpr (Limits::digits == 113) {
    // IEEE quadruple precision: the same exponent range, 112 fraction bits.
    Wide bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 127) != 0;
    const int field = static_cast<int>((bits >> 112) & kExponentMask);
    const Wide fraction = bits & ((static_cast<Wide>(1) << 112) - 1);
    if (field == kExponentMask) {
      *this = fraction == 0
                  ? Infinity(negative)
                  : FromBits(static_cast<std::uint16_t>((negative ? kSignBit : 0) | kExponentMask),
                             kIntegerBit | kQuietBit | static_cast<std::uint64_t>(fraction >> 49));
    } else if (field == 0) {
      *this = RoundToFormat(negative, 1 - kBias - 112, fraction);
    } else {
      *this =
          RoundToFormat(negative, field - kBias - 112, fraction | (static_cast<Wide>(1) << 112));
    }
  } else {
    // A long double that is a double (or a pair of them, whose low part is dropped).
    *this = SoftExtended(static_cast<double>(value));
  }
}

SoftExtended::operator float() const { return ToSingle(*this); }

SoftExtended::operator double() const { return ToDouble(*this); }

float ToSingle(SoftExtended x) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(ToNarrow(x, kSingle)));
}

double ToDouble(SoftExtended x) { return std::bit_cast<double>(ToNarrow(x, kDouble)); }

bool SignBit(SoftExtended x) { return IsNegative(x); }

SoftExtended Magnitude(SoftExtended x) {
  return SoftExtended::FromBits(static_cast<std::uint16_t>(x.signExponent() & kExponentMask),
                                x.significand());
}

int Classify(SoftExtended x) {
  if (IsZero(x)) return FP_ZERO;
  if (ExponentField(x) == 0) return FP_SUBNORMAL;
  if (IsInfinity(x)) return FP_INFINITE;
  if (IsNaN(x)) return FP_NAN;
  return FP_NORMAL;
}

bool IsFinite(SoftExtended x) { return ExponentField(x) != kExponentMask; }

int BinaryExponent(SoftExtended x) {
  if (IsZero(x)) return FP_ILOGB0;
  if (IsNaN(x)) return FP_ILOGBNAN;
  if (IsInfinity(x)) return INT_MAX;
  return Unpack(x).exponent;
}

SoftExtended Floor(SoftExtended x) { return ToWholeNumber(x, WholeRounding::kTowardMinusInfinity); }

SoftExtended NearestInteger(SoftExtended x) {
  return ToWholeNumber(x, WholeRounding::kNearestEven);
}

std::int64_t NearestInt64(SoftExtended x) {
  // The coprocessor's "integer indefinite" for what has no int64.
  constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
  if (!IsFinite(x)) return kIndefinite;
  const SoftExtended whole = NearestInteger(x);
  if (IsZero(whole)) return 0;
  const int exponent = ExponentField(whole) - kBias;
  if (exponent > 62) return kIndefinite;  // -2^63 itself is the indefinite value as well
  const std::uint64_t magnitude = whole.significand() >> (63 - exponent);
  return IsNegative(whole) ? -static_cast<std::int64_t>(magnitude)
                           : static_cast<std::int64_t>(magnitude);
}

SoftExtended ScaleByTwoPower(SoftExtended x, int n) {
  if (IsNaN(x)) return Quieted(x);
  if (IsInfinity(x) || IsZero(x)) return x;
  const Unpacked value = Unpack(x);
  // Beyond +-2^17 every result is an infinity or zero; the bound keeps the sum in range.
  constexpr int kFarBeyondTheRange = 1 << 17;
  const int scale = n > kFarBeyondTheRange    ? kFarBeyondTheRange
                    : n < -kFarBeyondTheRange ? -kFarBeyondTheRange
                                              : n;
  return RoundToFormat(value.negative, value.exponent - 63 + scale, value.significand);
}

std::ostream& operator<<(std::ostream& out, SoftExtended x) {
  if (IsNegative(x)) out << '-';
  if (IsNaN(x)) return out << "nan";
  if (IsInfinity(x)) return out << "inf";
  if (IsZero(x)) return out << "0x0p+0";
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::uint64_t significand = x.significand();
  const int exponent = (ExponentField(x) == 0 ? 1 : ExponentField(x)) - kBias - 3;
  char text[24];
  char* end = text;
  *end++ = kHexDigits[significand >> 60];
  significand <<= 4;
  if (significand != 0) *end++ = '.';
  while (significand != 0) {
    *end++ = kHexDigits[significand >> 60];
    significand <<= 4;
  }
  out << "0x";
  out.write(text, end - text);
  return out << 'p' << (exponent < 0 ? '-' : '+') << (exponent < 0 ? -exponent : exponent);
}
