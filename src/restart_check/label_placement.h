// Where the picture writes the label of each cut marker: beside its marker,
// or, where that room is taken, at the nearest free place around it, so
// that no label covers another label or any marker, however close the cuts.
#pragma once

#include <cstddef>
#include <vector>

// A label to place, in the picture's pixels: the centre of its marker and
// the width of its text.
struct LabelRequest {
  double markerX = 0, markerY = 0;
  double width = 0;
};

// Where a label's text begins (x) and stands on (baseline), and whether
// that is away from its marker (a line then leads from the marker to it).
struct LabelPlace {
  double x = 0, baseline = 0;
  bool away = false;
};

// The height of a label above and below its baseline, and the half side of
// the square a marker covers.
inline constexpr double kLabelAscent = 11;
inline constexpr double kLabelDescent = 3;
inline constexpr double kMarkerHalfSide = 7;

// The places of `labels`, in their order, each within 0 <= x and
// x + width <= right (when right leaves room for the label at all) and with
// its top at or below 0, none overlapping another or a marker. Below the
// markers the room is not bounded: a place is found for every label.
std::vector<LabelPlace> PlaceLabels(const std::vector<LabelRequest>& labels, double right);

// The room the label of `text` characters takes: a digit of the picture's
// 12-pixel font is about 7 pixels wide.
inline double LabelWidth(std::size_t characters) {
  return 7.0 * static_cast<double>(characters) + 2;
}
