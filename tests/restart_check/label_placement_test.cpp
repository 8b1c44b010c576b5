/*
 * Places labels for crowded and for roomy sets of markers and checks the result as plain
 * rectangles. The crowded cases state only what must hold, with no fixed positions, so the
 * placement may change as long as nothing overlaps. The roomy case pins exact coordinates.
 */
#include "restart_check/label_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Coordinates grow downwards, so top is the smaller y.
struct Box {
  double left, top, right, bottom;
};

// The comparisons are strict: boxes that only share an edge, one ending at x 10 and the other
// starting there, do not overlap.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Fails the test for every label that overlaps another label or a marker,
// or leaves the room it was given.
void ExpectApart(const std::vector<LabelRequest>& requests, const std::vector<LabelPlace>& places,
                 double right, const std::string& name) {
  // Both lists are indexed together below, so a differing size has to end the helper here.
  ASSERT_EQ(places.size(), requests.size()) << name;
  std::vector<Box> labels, markers;
  for (std::size_t i = 0; i < places.size(); ++i) {
    labels.push_back(Box{places[i].x, places[i].baseline - kLabelAscent,
                         places[i].x + requests[i].width, places[i].baseline + kLabelDescent});
    markers.push_back(Box{requests[i].markerX - 6, requests[i].markerY - 6, requests[i].markerX + 6,
                          requests[i].markerY + 6});
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GE(labels[i].left, 0) << name << " label " << i;
    EXPECT_LE(labels[i].right, right) << name << " label " << i;
    // Only the left, right and top are bounded; a crowd of labels may spread downwards as far as
    // it needs.
    EXPECT_GE(labels[i].top, 0) << name << " label " << i;
    for (std::size_t j = 0; j < labels.size(); ++j) {
      if (j != i) {
        EXPECT_FALSE(Overlap(labels[i], labels[j])) << name << " labels " << i << ", " << j;
      }
      // This also runs for j equal to i, since a label must not cover its own marker either.
      EXPECT_FALSE(Overlap(labels[i], markers[j])) << name << " label " << i << ", marker " << j;
    }
  }
}

TEST(LabelPlacementTest, NoLabelCoversAnotherOrAMarker) {
  const double right = 400;
  const auto at = [](double x, double y, std::size_t digits = 1) {
    return LabelRequest{x, y, LabelWidth(digits)};
  };
  std::vector<LabelRequest> oneSpot;
  for (int i = 0; i < 998; ++i) oneSpot.push_back(at(200, 200, 3));
  std::vector<LabelRequest> row;
  // Markers reach 6 pixels each way, so at 5 pixels apart they overlap one another; only the
  // labels have to stay clear.
  for (int i = 0; i < 60; ++i) row.push_back(at(40 + 5 * i, 40, 2));
  std::vector<LabelRequest> rightEdge;
  // The markers sit at x 398 with the edge at 400, so the usual place 8 pixels to the right would
  // start at 406, outside the room.
  for (int i = 0; i < 30; ++i) rightEdge.push_back(at(right - 2, 40 + 3 * i, 2));
  const struct {
    std::string name;
    std::vector<LabelRequest> requests;
  } cases[] = {
      {"two cuts one pixel apart", {at(100, 100), at(101, 100)}},
      {"two cuts on one spot", {at(100, 100), at(100, 100)}},
      {"998 cuts on one spot", oneSpot},
      {"a row of cuts 5 pixels apart", row},
      {"cuts at the right edge", rightEdge},
      {"a cut in the top corner", {at(0, 0), at(1, 1, 3)}},
  };
  for (const auto& row : cases) {
    ExpectApart(row.requests, PlaceLabels(row.requests, right), right, row.name);
  }
}

TEST(LabelPlacementTest, ALabelWithRoomStaysBesideItsMarker) {
  const std::vector<LabelRequest> requests = {{100, 100, LabelWidth(1)}, {300, 300, LabelWidth(3)}};
  const std::vector<LabelPlace> places = PlaceLabels(requests, 400);
  ASSERT_EQ(places.size(), 2u);
  // The usual place is 8 right of the marker and 8 above it: 100 + 8 = 108 and 100 - 8 = 92.
  EXPECT_EQ(places[0].x, 108);
  EXPECT_EQ(places[0].baseline, 92);
  EXPECT_FALSE(places[0].away);
  EXPECT_EQ(places[1].x, 308);
  EXPECT_EQ(places[1].baseline, 292);
  EXPECT_FALSE(places[1].away);
}

}  // namespace
