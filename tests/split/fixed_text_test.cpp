#include "split/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first `length` bytes are held, whether the text is shorter than the
// room (copied to its length) or at least as long (copied a room at a time).
TEST(FixedText, AssignPrefixHoldsTheFirstBytes) {
  const struct {
    std::string text;
    std::size_t length;
    std::string held;
  } rows[] = {
      {"12.5", 4, "12.5"},
      {"12.5Y", 4, "12.5"},
      {"-98.6Z-3.24F1200", 5, "-98.6"},
      {"123456789", 9, "123456789"},
      {"1234567890Y1", 9, "123456789"},
      {"1234567890Y1", 12, "123456789"},  // never more than the room
      {"5", 1, "5"},
  };
  for (const auto& row : rows) {
    FixedText<9> text("OLD VALUE");
    text.AssignPrefix(row.text, row.length);
    EXPECT_EQ(text, row.held) << '"' << row.text << "\" " << row.length;
  }
}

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
