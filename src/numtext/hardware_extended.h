// The functions of the double-extended format for the hardware type, the x87
// long double, under the names the software type gives them
// (soft_extended.h), so that the code reads the same for either type.
#pragma once

#include <cmath>
#include <cstdint>

inline bool SignBit(long double x) { return std::signbit(x); }
inline long double Magnitude(long double x) { return std::fabs(x); }
inline int Classify(long double x) { return std::fpclassify(x); }
inline bool IsFinite(long double x) { return std::isfinite(x); }
inline int BinaryExponent(long double x) { return std::ilogb(x); }
inline long double Floor(long double x) { return std::floor(x); }
// nearbyint and llrint round ties to even in the default environment, which
// the system never changes.
inline long double NearestInteger(long double x) { return std::nearbyint(x); }
inline std::int64_t NearestInt64(long double x) { return std::llrint(x); }
inline long double ScaleByTwoPower(long double x, int n) { return std::ldexp(x, n); }
inline float ToSingle(long double x) { return static_cast<float>(x); }
inline double ToDouble(long double x) { return static_cast<double>(x); }
