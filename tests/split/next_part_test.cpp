/*
 * Checks how a part number becomes a file name: its digits are brought to three characters, with
 * hyphens filling up on the right, and that suffix follows the base name and a point.
 */
#include "split/next_part.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PartSuffix, FillsTheDigitsWithHyphensToThreeCharacters) {
  const struct {
    Number partNumber;
    std::string suffix;
  } rows[] = {{1, "1--"},  {2, "2--"},   {9, "9--"},   {10, "10-"},
              {99, "99-"}, {100, "100"}, {999, "999"}, {1000, "100"}};
  for (const auto& row : rows) {
    EXPECT_EQ(PartSuffix(row.partNumber), row.suffix) << "part " << row.partNumber;
  }
}

TEST(PartFileName, JoinsTheBaseNameAndTheSuffix) {
  EXPECT_EQ(PartFileName("1--"), "NUM_____.1--");
  EXPECT_EQ(PartFileName("10-"), "NUM_____.10-");
  EXPECT_EQ(PartFileName("999"), "NUM_____.999");
}

}  // namespace
