/*
 * Checks how bytes from a string or from a reader callback become keys. CR, LF and CR LF each give
 * one Enter, and once the input has ended the source goes on giving Enter. Keys typed ahead come
 * before the bytes of the input, and a discard drops both the typed keys and the bytes already at
 * hand, but not what the reader has yet to deliver.
 */
#include "console/string_key_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Asks for exactly count keys, also past the end of the input, so the length of an expected list
// sets how far the source is read.
std::vector<Key> TakeKeys(KeySource& keys, std::size_t count) {
  std::vector<Key> taken;
  for (std::size_t i = 0; i < count; ++i) taken.push_back(keys.NextKey());
  return taken;
}

std::string Printable(const std::string& bytes) {
  std::string shown;
  for (const unsigned char byte : bytes) {
    shown += byte >= 32 && byte < 127 ? std::string(1, static_cast<char>(byte))
                                      : "\\x" + std::to_string(byte);
  }
  return shown;
}

TEST(StringKeySource, EachByteIsOneKeyAndEveryLineEndOneEnter) {
  struct Row {
    std::string bytes;
    std::vector<Key> keys;  // the first keys it gives, the end of the input included
  };
  const Row rows[] = {
      {"a\rb", {'a', kKeyEnter, 'b', kKeyEnter, kKeyEnter}},
      {"a\nb", {'a', kKeyEnter, 'b', kKeyEnter}},
      {"a\r\nb", {'a', kKeyEnter, 'b', kKeyEnter}},
      {"\r\r", {kKeyEnter, kKeyEnter, kKeyEnter}},
      {"\n\r x", {kKeyEnter, kKeyEnter, ' ', 'x'}},   // LF CR is two line ends
      {"\r\n\n", {kKeyEnter, kKeyEnter, kKeyEnter}},  // only the LF right after the CR joins it
      {"\b\x7f\x1b", {kKeyBackspace, kKeyBackspace, kKeyEscape}},
      {"\xE0\x01~", {0xE0, 0x01, '~'}},
      {"", {kKeyEnter, kKeyEnter, kKeyEnter}},
  };
  for (const Row& r : rows) {
    StringKeySource keys(r.bytes);
    EXPECT_EQ(TakeKeys(keys, r.keys.size()), r.keys) << "bytes " << Printable(r.bytes);
  }
}

TEST(StringKeySource, ReadsFromAByteReaderOnlyWhenKeysAreNeeded) {
  const std::vector<std::string> chunks = {"a\r", "\nb", "\r"};
  std::size_t reads = 0;
  StringKeySource keys([&](char* buffer, std::size_t capacity) -> std::size_t {
    // Counts the calls after the last chunk too. Three chunks and the one call that returns 0 make
    // 4, so a higher count would mean the reader was asked again after the end.
    if (reads++ >= chunks.size()) return 0;
    const std::string& chunk = chunks[reads - 1];
    EXPECT_GE(capacity, chunk.size());
    chunk.copy(buffer, chunk.size());
    return chunk.size();
  });
  EXPECT_EQ(reads, 0u);
  EXPECT_EQ(keys.NextKey(), 'a');
  EXPECT_EQ(reads, 1u);
  // The CR LF split over two reads is still one Enter.
  EXPECT_EQ(TakeKeys(keys, 3), (std::vector<Key>{kKeyEnter, 'b', kKeyEnter}));
  EXPECT_EQ(TakeKeys(keys, 3), (std::vector<Key>{kKeyEnter, kKeyEnter, kKeyEnter}));
  EXPECT_EQ(reads, 4u) << "the reader was asked again after the end of the input";
}

TEST(StringKeySource, TypedAheadKeysComeFirst) {
  StringKeySource keys(std::string("y\n"));
  keys.TypeAheadLine("ab");
  keys.TypeAhead("\xE0");
  EXPECT_EQ(TakeKeys(keys, 6), (std::vector<Key>{'a', 'b', kKeyEnter, 0xE0, 'y', kKeyEnter}));
}

TEST(StringKeySource, DiscardingDropsTypedAheadAndWaitingKeys) {
  StringKeySource keys(std::string("waiting\r"));
  keys.TypeAheadLine("typed");
  // Taking t leaves yped, its Enter and the whole string input, and the discard drops them
  // together. The two Enters that follow are those of the ended input.
  EXPECT_EQ(keys.NextKey(), 't');
  keys.DiscardWaitingKeys();
  EXPECT_EQ(TakeKeys(keys, 2), (std::vector<Key>{kKeyEnter, kKeyEnter}));
}

TEST(StringKeySource, DiscardingKeepsWhatTheReaderDeliversLater) {
  std::vector<std::string> chunks = {"ab", "c"};
  std::size_t reads = 0;
  StringKeySource keys([&](char* buffer, std::size_t) -> std::size_t {
    if (reads == chunks.size()) return 0;
    const std::string& chunk = chunks[reads++];
    chunk.copy(buffer, chunk.size());
    return chunk.size();
  });
  EXPECT_EQ(keys.NextKey(), 'a');
  // Here b was read together with a and is dropped, while c is still with the reader and must
  // arrive as the next key.
  keys.DiscardWaitingKeys();
  EXPECT_EQ(TakeKeys(keys, 2), (std::vector<Key>{'c', kKeyEnter}));
}

}  // namespace
