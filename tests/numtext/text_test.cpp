/*
 * Checks that JoinText concatenates its pieces byte for byte up to 32767 bytes, and that one byte
 * more raises a RunTimeError carrying the place passed in.
 */
#include "numtext/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr FailPlace kPlace{321};

TEST(JoinText, JoinsThePiecesInOrder) {
  EXPECT_EQ(JoinText({"N", "12", "G01X5"}, kPlace), "N12G01X5");
  EXPECT_EQ(JoinText({"", "abc", ""}, kPlace), "abc");
  EXPECT_EQ(JoinText({}, kPlace), "");
}

TEST(JoinText, KeepsEveryByteOfCodePage866) {
  const std::string cyrillic = "\x8f\xe0\xa8\xac\xa5\xe0";  // a Russian word in code page 866
  // The zero byte is given as a one-character string, since a "\0" literal read as a C string
  // would be empty.
  EXPECT_EQ(JoinText({cyrillic, std::string(1, '\0'), "\xff"}, kPlace),
            cyrillic + std::string(1, '\0') + "\xff");
}

TEST(JoinText, AllowsTheLongestText) {
  const std::string first(20000, 'a');
  const std::string second(kMaxTextLength - first.size(), 'b');
  const Text joined = JoinText({first, second}, kPlace);
  EXPECT_EQ(joined.size(), 32767u);
  EXPECT_EQ(joined.front(), 'a');
  EXPECT_EQ(joined.back(), 'b');
}

TEST(JoinText, OneByteTooLongRaisesError15AtThePlaceGiven) {
  const std::string first(20000, 'a');
  // 20000 + 12768 = 32768, one byte past the longest text.
  const std::string second(32768 - first.size(), 'b');
  try {
    JoinText({first, second}, kPlace);
    FAIL() << "a join of 32768 bytes was accepted";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.errorNumber(), 15);
    EXPECT_EQ(e.failPosition(), 321);
  }
}

}  // namespace
