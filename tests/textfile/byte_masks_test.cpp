#include "textfile/byte_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

using byte_masks::Chunk;
using byte_masks::PortableChunk;

TEST(ByteMasks, MarkEveryPlaceOfTheByteAndNoOther) {
  const struct {
    std::string bytes;  // sixteen of them
    char sought;
    std::uint32_t mask;
  } rows[] = {
      {"N10G01X5.Y-3.\r\nN", 'X', 0x0040},   {"N10G01X5.Y-3.\r\nN", 'N', 0x8001},
      {"N10G01X5.Y-3.\r\nN", '\r', 0x2000},  {"N10G01X5.Y-3.\r\nN", 'Z', 0x0000},
      {"XXXXXXXXXXXXXXXX", 'X', 0xFFFF},     {std::string(15, '\0') + "\xFF", '\xFF', 0x8000},
      {std::string(16, '\0'), '\0', 0xFFFF},
  };
  for (const auto& row : rows) {
    ASSERT_EQ(row.bytes.size(), byte_masks::kChunkBytes);
    EXPECT_EQ(Chunk(row.bytes.data()).Matches(row.sought), row.mask) << row.bytes;
    EXPECT_EQ(PortableChunk(row.bytes.data()).Matches(row.sought), row.mask) << row.bytes;
  }
}

// The chunk of this build (vector or not) and the portable one agree on
// every byte value, in chunks drawn from a few bytes so that most hold
// several matches.
TEST(ByteMasks, VectorAndPortableChunksAgree) {
  std::mt19937 random(7);
  const std::string alphabet = std::string("XYZN%\r\n\x1A\x80\xFF", 10) + std::string(1, '\0');
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 2000; ++round) {
    char bytes[byte_masks::kChunkBytes];
    for (char& byte : bytes) byte = alphabet[pick(random)];
    const Chunk chunk(bytes);
    const PortableChunk portable(bytes);
    for (int sought = 0; sought < 256; ++sought) {
      const char byte = static_cast<char>(sought);
      std::uint32_t truth = 0;
      for (std::size_t i = 0; i < byte_masks::kChunkBytes; ++i) {
        if (bytes[i] == byte) truth |= 1u << i;
      }
      ASSERT_EQ(chunk.Matches(byte), truth) << "round " << round << ", byte " << sought;
      ASSERT_EQ(portable.Matches(byte), truth) << "round " << round << ", byte " << sought;
    }
  }
}

// Every length from 0 to 40 (short texts, whole chunks, overlapping last
// chunks), with the byte at every place or at none, inside a longer buffer
// whose bytes outside the text are the byte sought.
TEST(ByteMasks, HoldsLooksAtEveryByteOfTheTextAndNoOther) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string buffer(length + 2, '%');
    const std::string_view text(buffer.data() + 1, length);
    std::fill(buffer.begin() + 1, buffer.begin() + 1 + static_cast<std::ptrdiff_t>(length), 'G');
    EXPECT_FALSE(byte_masks::Holds(text, '%')) << "length " << length;
    for (std::size_t place = 0; place < length; ++place) {
      buffer[1 + place] = '%';
      EXPECT_TRUE(byte_masks::Holds(text, '%')) << "length " << length << ", place " << place;
      buffer[1 + place] = 'G';
    }
  }
  EXPECT_FALSE(byte_masks::Holds("", '\xFF'));
  EXPECT_TRUE(byte_masks::Holds("\xFF", '\xFF'));
}

// The same for the search that reads whole windows past the text: every
// length up to three windows, the byte at every place, and the byte sought
// filling the readable bytes after the text, which must not count.
TEST(ByteMasks, HoldsReadingPastCountsOnlyTheTextsOwnBytes) {
  for (std::size_t length = 0; length <= 3 * byte_masks::kWindowBytes; ++length) {
    std::string buffer(length + byte_masks::kWindowBytes, '%');
    const LineView text(std::string_view(buffer.data(), length));
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length), 'G');
    EXPECT_FALSE(byte_masks::HoldsReadingPast(text, '%')) << "length " << length;
    for (std::size_t place = 0; place < length; ++place) {
      buffer[place] = '%';
      EXPECT_TRUE(byte_masks::HoldsReadingPast(text, '%'))
          << "length " << length << ", place " << place;
      buffer[place] = 'G';
    }
  }
}

}  // namespace
