// The IEEE 754 double-extended format in software, bit for bit the x87
// 80-bit format: a sign, a 15-bit biased exponent and a 64-bit significand
// with an explicit integer bit. Every operation is rounded once to nearest,
// ties to even, with subnormals, infinities and NaNs, as the coprocessor
// rounds with its precision control at 64 bits and every exception masked.
//
// NaNs follow the coprocessor's rules too, so that results keep the same bits
// on every processor: an invalid operation on numbers gives the default NaN
// (sign set, significand 0xC000000000000000); an operation on one NaN gives
// that NaN made quiet; on two NaNs, a quiet one wins over a signalling one,
// and between two of the same kind the larger significand wins (the positive
// one when the significands are equal).
//
// Only the encodings that arithmetic produces are in the domain: the integer
// bit is set exactly when the exponent field is not zero. The coprocessor's
// unnormals, pseudo-denormals and pseudo-NaNs are never made by any operation.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <type_traits>

class SoftExtended {
 public:
  constexpr SoftExtended() = default;

  // Every integer of up to 64 bits is exact.
  template <std::integral Integer>
  constexpr SoftExtended(Integer value) {  // NOLINT: converts as the hardware type does
    bool negative = false;
    if constexpr (std::is_signed_v<Integer>) negative = value < 0;
    // The magnitude in 64 bits without overflow, the most negative value included.
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    *this = FromMagnitude(negative, magnitude);
  }
  SoftExtended(float value);   // exact
  SoftExtended(double value);  // exact
  SoftExtended(
      long double value);  // exact where long double has at most 64 bits, else rounded once

  // The sign in bit 15 and the biased exponent in bits 0..14 of
  // signExponent; the significand with its integer bit in bit 63.
  static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    SoftExtended x;
    x.signExponent_ = signExponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t signExponent() const { return signExponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  explicit operator float() const;   // rounded once, as a store to single precision
  explicit operator double() const;  // rounded once, as a store to double precision

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend constexpr SoftExtended operator-(SoftExtended a) {
    return FromBits(static_cast<std::uint16_t>(a.signExponent_ ^ 0x8000u), a.significand_);
  }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // IEEE comparisons: a NaN is unordered, and -0 equals +0.
  friend bool operator==(SoftExtended a, SoftExtended b);
  friend bool operator<(SoftExtended a, SoftExtended b);
  friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
  friend bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
  friend bool operator>=(SoftExtended a, SoftExtended b) { return b < a || a == b; }

 private:
  static constexpr SoftExtended FromMagnitude(bool negative, std::uint64_t magnitude) {
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (magnitude == 0) return FromBits(sign, 0);
    const int shift = std::countl_zero(magnitude);
    return FromBits(static_cast<std::uint16_t>(sign | (16383 + 63 - shift)), magnitude << shift);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

// The functions of the format that the system uses, under the same names as
// for the hardware type (extended_functions.h).
bool SignBit(SoftExtended x);
SoftExtended Magnitude(SoftExtended x);
int Classify(SoftExtended x);  // FP_ZERO, FP_SUBNORMAL, FP_NORMAL, FP_INFINITE or FP_NAN
bool IsFinite(SoftExtended x);
int BinaryExponent(SoftExtended x);           // as ilogb, with FP_ILOGB0 and FP_ILOGBNAN
SoftExtended Floor(SoftExtended x);           // toward minus infinity
SoftExtended NearestInteger(SoftExtended x);  // to nearest, ties to even
std::int64_t NearestInt64(SoftExtended x);    // the same; the most negative int64 outside its range
SoftExtended ScaleByTwoPower(SoftExtended x, int n);  // x 2^n, rounded once
float ToSingle(SoftExtended x);
double ToDouble(SoftExtended x);

// Hexadecimal, as the C library writes an x87 long double: 0xc.ccccccccccccccdp-7.
std::ostream& operator<<(std::ostream& out, SoftExtended x);

template <>
struct std::numeric_limits<SoftExtended> {
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr std::float_denorm_style has_denorm = std::denorm_present;
  static constexpr bool has_denorm_loss = false;
  static constexpr bool is_iec559 = true;
  static constexpr bool is_bounded = true;
  static constexpr bool is_modulo = false;
  static constexpr bool traps = false;
  static constexpr bool tinyness_before = false;
  static constexpr int digits = 64;
  static constexpr int digits10 = 18;
  static constexpr int max_digits10 = 21;
  static constexpr int radix = 2;
  static constexpr int min_exponent = -16381;
  static constexpr int min_exponent10 = -4931;
  static constexpr int max_exponent = 16384;
  static constexpr int max_exponent10 = 4932;
  static constexpr std::float_round_style round_style = std::round_to_nearest;

  static constexpr SoftExtended min() {
    return SoftExtended::FromBits(0x0001, 0x8000000000000000u);
  }
  static constexpr SoftExtended max() { return SoftExtended::FromBits(0x7ffe, ~std::uint64_t{0}); }
  static constexpr SoftExtended lowest() {
    return SoftExtended::FromBits(0xfffe, ~std::uint64_t{0});
  }
  static constexpr SoftExtended epsilon() {
    return SoftExtended::FromBits(16383 - 63, 0x8000000000000000u);
  }
  static constexpr SoftExtended round_error() {
    return SoftExtended::FromBits(16383 - 1, 0x8000000000000000u);
  }
  static constexpr SoftExtended infinity() {
    return SoftExtended::FromBits(0x7fff, 0x8000000000000000u);
  }
  static constexpr SoftExtended quiet_NaN() {
    return SoftExtended::FromBits(0x7fff, 0xc000000000000000u);
  }
  static constexpr SoftExtended signaling_NaN() {
    return SoftExtended::FromBits(0x7fff, 0xa000000000000000u);
  }
  static constexpr SoftExtended denorm_min() { return SoftExtended::FromBits(0x0000, 1); }
};
