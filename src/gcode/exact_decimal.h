// A coordinate held exactly as the decimal the program wrote, so that a
// position reached by a chain of incremental moves compares equal to the
// absolute text that names the same place (0.1 + 0.2 is 0.3 here), with no
// rounding of a binary fraction in between.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gcode {

class ExactDecimal {
 public:
  // Fraction digits held: a billionth of the unit is far below any
  // control's resolution, and leaves room for 9 200 km in a signed 64 bits.
  static constexpr int kFractionDigits = 9;

  ExactDecimal() = default;

  // The value of a number text (an optional sign, digits, at most one point);
  // nothing when the text is no number, holds a non-zero digit beyond the
  // ninth after the point, or is too large to hold.
  static std::optional<ExactDecimal> FromText(std::string_view text);

  // The sum, or nothing when it is too large to hold.
  std::optional<ExactDecimal> Plus(const ExactDecimal& other) const;

  // The shortest text of the value: "5", "-0.25", "12.5".
  std::string Text() const;

  bool operator==(const ExactDecimal&) const = default;
  auto operator<=>(const ExactDecimal&) const = default;

 private:
  explicit ExactDecimal(std::int64_t billionths) : billionths_(billionths) {}
  std::int64_t billionths_ = 0;
};

}  // namespace gcode
