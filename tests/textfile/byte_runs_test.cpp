#include "textfile/byte_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The count the routine must give, one byte at a time.
std::size_t RunByteByByte(const std::string& text, unsigned char low, unsigned char high,
                          std::size_t limit) {
  std::size_t length = 0;
  while (length < limit && length < text.size() &&
         static_cast<unsigned char>(text[length]) >= low &&
         static_cast<unsigned char>(text[length]) <= high) {
    ++length;
  }
  return length;
}

TEST(LeadingRunLength, CountsTheDigitsAndValueBytesAtTheStart) {
  const struct {
    std::string text;
    unsigned char low, high;
    std::size_t limit;
    std::size_t length;
  } rows[] = {
      {"", '0', '9', 7, 0},
      {"G01", '0', '9', 7, 0},
      {"10G01X5.", '0', '9', 7, 2},
      {"0010 G01", '0', '9', 7, 4},
      {"12345678G1", '0', '9', 7, 7},
      {"1234567", '0', '9', 7, 7},
      {"123456789012", '0', '9', 20, 12},
      {"12.5Y-3.Z-10.", '+', '9', 9, 4},
      {"1234567890Y1", '+', '9', 9, 9},
      {"-98.6Z-3.24F1200", '+', '9', 9, 5},
      {"1,5Y2/3", '+', '9', 9, 3},
      {"+5", '+', '9', 9, 2},
      {" 5", '+', '9', 9, 0},
      {"=5", '+', '9', 9, 0},
      {"*", '+', '9', 9, 0},          // the code just below +
      {"12345678:", '+', '9', 9, 8},  // the code just above 9, ninth
      // Code page 866 bytes whose low seven bits are digits are no digits.
      {"1\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7", '0', '9', 9, 1},
      {"12345678\xB9", '0', '9', 9, 8},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(LeadingRunLength(row.text, row.low, row.high, row.limit), row.length)
        << '"' << row.text << "\" limit " << row.limit;
  }
}

// Every byte value at every place of texts of one to twelve bytes, the rest
// of each text digits: the run ends exactly at the first byte outside.
TEST(LeadingRunLength, EndsAtTheFirstByteOutsideWhereverItStands) {
  for (std::size_t size = 1; size <= 12; ++size) {
    for (std::size_t place = 0; place < size; ++place) {
      for (int value = 0; value < 256; ++value) {
        std::string text(size, '5');
        text[place] = static_cast<char>(value);
        for (const std::size_t limit : {std::size_t{7}, std::size_t{9}, std::size_t{20}}) {
          ASSERT_EQ(LeadingRunLength(text, '0', '9', limit), RunByteByByte(text, '0', '9', limit))
              << "size " << size << ", byte " << value << " at " << place << ", limit " << limit;
          ASSERT_EQ(LeadingRunLength(text, '+', '9', limit), RunByteByByte(text, '+', '9', limit))
              << "size " << size << ", byte " << value << " at " << place << ", limit " << limit;
        }
      }
    }
  }
}

// The in-word count of texts of up to eight bytes that digits follow in
// memory: every byte value at every place, every size and limit up to
// eight; the bytes past the text never count.
TEST(LeadingRunLengthInWord, CountsOnlyTheTextsOwnBytes) {
  for (std::size_t size = 0; size <= 8; ++size) {
    for (std::size_t place = 0; place <= size; ++place) {
      for (int value = 0; value < 256; ++value) {
        std::string room(16, '5');
        if (place < size) room[place] = static_cast<char>(value);
        const std::string text = room.substr(0, size);
        for (std::size_t limit = 0; limit <= 8; ++limit) {
          ASSERT_EQ(LeadingRunLengthInWord(room.data(), size, '0', '9', limit),
                    RunByteByByte(text, '0', '9', limit))
              << "size " << size << ", byte " << value << " at " << place << ", limit " << limit;
        }
      }
    }
  }
}

}  // namespace
