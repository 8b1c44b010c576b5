#include "restart_check/label_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// The candidate places around a marker lie on a grid of this pitch, a
// label's width and height apart, the first one up and to the right.
constexpr double kPitchX = 24;
constexpr double kPitchY = 15;
constexpr double kFirstOffsetX = 8;
constexpr double kFirstOffsetY = -8;

struct Box {
  double left, top, right, bottom;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// The boxes taken so far, filed by the cells of a coarse grid each one
// touches, so that a candidate is tested only against its neighbours: a
// thousand labels around one spot would otherwise test every pair.
class TakenBoxes {
 public:
  void Add(const Box& box) {
    const std::size_t index = boxes_.size();
    boxes_.push_back(box);
    ForCells(box, [&](std::int64_t cell) { cells_[cell].push_back(index); });
  }

  bool Free(const Box& box) const {
    bool free = true;
    ForCells(box, [&](std::int64_t cell) {
      const auto found = cells_.find(cell);
      if (found == cells_.end()) return;
      for (const std::size_t index : found->second) {
        if (boxes_[index].Overlaps(box)) free = false;
      }
    });
    return free;
  }

 private:
  static constexpr double kCell = 32;

  template <typename Visit>
  static void ForCells(const Box& box, Visit&& visit) {
    const auto first = [](double v) { return static_cast<std::int64_t>(std::floor(v / kCell)); };
    for (std::int64_t row = first(box.top); row <= first(box.bottom); ++row) {
      for (std::int64_t column = first(box.left); column <= first(box.right); ++column) {
        visit(row * (std::int64_t{1} << 32) + column);
      }
    }
  }

  std::vector<Box> boxes_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

Box LabelBox(double x, double baseline, double width) {
  return Box{x, baseline - kLabelAscent, x + width, baseline + kLabelDescent};
}

}  // namespace

std::vector<LabelPlace> PlaceLabels(const std::vector<LabelRequest>& labels, double right) {
  TakenBoxes taken;
  for (const LabelRequest& label : labels) {
    taken.Add(Box{label.markerX - kMarkerHalfSide, label.markerY - kMarkerHalfSide,
                  label.markerX + kMarkerHalfSide, label.markerY + kMarkerHalfSide});
  }
  std::vector<LabelPlace> places;
  places.reserve(labels.size());
  for (const LabelRequest& label : labels) {
    const double firstX = label.markerX + kFirstOffsetX;
    const double firstBaseline = label.markerY + kFirstOffsetY;
    const double lastX = std::max(0.0, right - label.width);
    // Ring after ring of the grid around the first place, each place moved
    // inside the bounds; the rings grow without bound downwards, so a free
    // place is always found.
    for (int ring = 0;; ++ring) {
      bool placed = false;
      for (int row = -ring; row <= ring && !placed; ++row) {
        for (int column = -ring; column <= ring && !placed; ++column) {
          if (std::abs(row) != ring && std::abs(column) != ring) continue;
          const double x = std::clamp(firstX + kPitchX * column, 0.0, lastX);
          const double baseline = std::max(firstBaseline + kPitchY * row, kLabelAscent);
          const Box box = LabelBox(x, baseline, label.width);
          if (!taken.Free(box)) continue;
          taken.Add(box);
          places.push_back(LabelPlace{x, baseline, ring > 0});
          placed = true;
        }
      }
      if (placed) break;
    }
  }
  return places;
}
