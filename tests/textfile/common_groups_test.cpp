#include "textfile/common_groups.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "seeded_random.h"

namespace {

using common_groups::kGroupBytes;

// A group's count by the rule itself, byte by byte: every window holds a
// CR, and no CR has an LF just before it (the byte before the group too).
std::uint64_t CountByTheRule(const std::string& withByteBefore) {
  const char* bytes = withByteBefore.data() + 1;
  std::uint64_t count = 0;
  for (std::size_t window = 0; window < kGroupBytes; window += byte_masks::kWindowBytes) {
    bool holdsOne = false;
    for (std::size_t i = window; i < window + byte_masks::kWindowBytes; ++i) {
      if (bytes[i] != '\r') continue;
      if (bytes[static_cast<std::ptrdiff_t>(i) - 1] == '\n') return 0;
      holdsOne = true;
      ++count;
    }
    if (!holdsOne) return 0;
  }
  return count;
}

// The byte before the group, then the group: short lines ended by CR LF.
std::string CommonGroup() {
  std::string bytes = "X";
  while (bytes.size() < 1 + kGroupBytes) bytes += "N10G01X5.\r\n";
  bytes.resize(1 + kGroupBytes);
  return bytes;
}

TEST(CommonGroups, CountTheCrsOnlyOfGroupsInTheCommonForm) {
  const struct {
    const char* what;
    std::size_t place;  // of `bytes` in the group with its byte before
    std::string bytes;
  } rows[] = {
      {"nothing changed", 1, ""},
      {"an LF before the group, then a CR", 0, "\n\r"},
      {"LF CR across two chunks", 16, "\n\r"},
      {"LF CR across two windows", 64, "\n\r"},
      {"LF CR at the group's end", kGroupBytes - 1, "\n\r"},
      {"a window without CR", 129, std::string(80, 'w')},
      {"the last window without CR", kGroupBytes - 63, std::string(64, 'w')},
      {"CRs only", 1, std::string(kGroupBytes, '\r')},
      {"CR CR LF LF", 200, "\r\r\n\n"},
      {"an LF before the group, then no CR", 0, "\nA"},
  };
  for (const auto& row : rows) {
    std::string group = CommonGroup();
    group.replace(row.place, row.bytes.size(), row.bytes);
    ASSERT_EQ(group.size(), 1 + kGroupBytes) << row.what;
    const std::uint64_t truth = CountByTheRule(group);
    EXPECT_EQ(common_groups::CarriageReturnsOfGroup(group.data() + 1), truth) << row.what;
    EXPECT_EQ(common_groups::PortableCarriageReturnsOfGroup(group.data() + 1), truth) << row.what;
  }
  EXPECT_EQ(CountByTheRule(CommonGroup()), 93u);  // 1024 bytes: 93 lines of 11 and a start
}

// Groups with a few CRs, LFs and other bytes at random places, mostly in the
// common form and mostly not: the vector count, the portable one and the
// rule agree.
TEST(CommonGroups, VectorAndPortableCountsAgreeWithTheRule) {
  SeededRandom next(20261226);
  int common = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string group = CommonGroup();
    const int changes = static_cast<int>(next() % 6);
    for (int i = 0; i < changes; ++i) {
      const char pieces[] = {'\r', '\n', 'w', '\0', '\xFF'};
      const std::size_t place = next() % group.size();
      const std::size_t length = next() % 4 == 0 ? next() % 130 : 1;
      group.replace(place, std::min(length, group.size() - place),
                    std::min(length, group.size() - place), pieces[next() % std::size(pieces)]);
    }
    const std::uint64_t truth = CountByTheRule(group);
    if (truth != 0) ++common;
    ASSERT_EQ(common_groups::CarriageReturnsOfGroup(group.data() + 1), truth) << "round " << round;
    ASSERT_EQ(common_groups::PortableCarriageReturnsOfGroup(group.data() + 1), truth)
        << "round " << round;
  }
  EXPECT_GT(common, 400);
  EXPECT_LT(common, 3600);
}

}  // namespace
