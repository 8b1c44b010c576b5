#include "numtext/number_conversions.h"

#include <cmath>

Number StoreNumber(Extended x, FailPlace where) {
  // One rounding from the double-extended format straight to single
  // precision, nearest, ties to even; subnormal results are kept.
  const Number stored = static_cast<Number>(x);
  // An infinity here is a magnitude beyond the largest float; a NaN is never
  // a value a variable may take.
  if (!std::isfinite(stored)) RaiseRunTimeError(error::kOverflow, where);
  return stored;
}

std::int16_t NumberToInteger(Extended x, FailPlace where) {
  // nearbyint rounds ties to even in the default environment, which the
  // system never changes.
  const Extended rounded = std::nearbyint(x);
  // Written so that a NaN fails as well.
  if (!(rounded >= -32768 && rounded <= 32767)) RaiseRunTimeError(error::kOverflow, where);
  return static_cast<std::int16_t>(rounded);
}

Extended FloorNumber(Extended x) { return std::floor(x); }
