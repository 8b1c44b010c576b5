/*
 * Checks that FixedText keeps what fits and drops the rest: with room for 6, N1234 takes only the
 * 5 of 5678.
 */
#include "split/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FixedText, AppendsUpToItsRoom) {
  FixedText<6> text = "N";
  text.Append(std::string_view("123"));
  text.Append('4');
  EXPECT_EQ(text, "N1234");
  text.Append(std::string_view("5678"));
  EXPECT_EQ(text, "N12345");
  text.Append('9');
  EXPECT_EQ(text, "N12345");
  text[1] = '7';
  EXPECT_EQ(text, "N72345");
  text.Clear();
  EXPECT_TRUE(text.empty());
}

}  // namespace
