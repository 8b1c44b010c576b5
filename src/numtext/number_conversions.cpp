#include "numtext/number_conversions.h"

#include <cmath>

Number StoreNumber(Extended x, FailPlace where) {
  // One rounding from the double-extended format straight to single
  // precision, nearest, ties to even; subnormal results are kept.
  const Number stored = ToSingle(x);
  // An infinity here is a magnitude beyond the largest float; a NaN is never
  // a value a variable may take.
  if (!std::isfinite(stored)) RaiseRunTimeError(error::kOverflow, where);
  return stored;
}

std::int16_t NumberToInteger(Extended x, FailPlace where) {
  const Extended rounded = NearestInteger(x);
  // Written so that a NaN fails as well.
  if (!(rounded >= -32768 && rounded <= 32767)) RaiseRunTimeError(error::kOverflow, where);
  return static_cast<std::int16_t>(NearestInt64(rounded));  // exact: a whole number in range
}

Extended FloorNumber(Extended x) { return Floor(x); }
