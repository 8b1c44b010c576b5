#include "textfile/short_copy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// Every length up to several sixteen-byte steps, between guard bytes that
// must stay as they were: each length takes another branch or another
// overlap of the words moved.
TEST(ShortCopy, CopiesEveryByteOfEveryLengthAndNoOther) {
  for (std::size_t count = 0; count <= 70; ++count) {
    std::string source(count + 2, '<');
    for (std::size_t i = 0; i < count; ++i) source[1 + i] = static_cast<char>('A' + i % 50);
    std::string target(count + 2, '#');
    short_copy::Copy(target.data() + 1, source.data() + 1, count);
    EXPECT_EQ(target, "#" + source.substr(1, count) + "#") << count << " bytes";
  }
}

// In steps the copy may write past the count, but never past its last
// step: the guard beyond kMaxOverrun bytes stays, and so does the byte before.
TEST(ShortCopy, CopiesInStepsEveryByteAndNothingPastTheOverrun) {
  for (std::size_t count = 0; count <= 70; ++count) {
    std::string source(count + short_copy::kMaxOverrun + 1, '<');
    for (std::size_t i = 0; i < count; ++i) source[i] = static_cast<char>('A' + i % 50);
    std::string target(1 + count + short_copy::kMaxOverrun + 1, '#');
    short_copy::CopyInSteps(target.data() + 1, source.data(), count);
    EXPECT_EQ(target.substr(0, 1 + count), "#" + source.substr(0, count)) << count << " bytes";
    EXPECT_EQ(target.back(), '#') << count << " bytes";
  }
}

// The search during the copy: for every length, the byte sought at each
// place of the count is found; with the byte nowhere it is not. The copy is
// a copy in steps either way, which writes nothing past its overrun.
TEST(ShortCopy, CopiesInStepsSeekingFindsTheByteAtEveryPlaceOfTheCount) {
  for (std::size_t count = 0; count <= 70; ++count) {
    std::string source(count + short_copy::kMaxSeekingOverrun + 1, '<');
    for (std::size_t i = 0; i < count; ++i) source[i] = static_cast<char>('A' + i % 26);
    std::string target(count + short_copy::kMaxSeekingOverrun + 1, '#');
    EXPECT_FALSE(short_copy::CopyInStepsSeeking(target.data(), source.data(), count, '%'))
        << count << " bytes";
    EXPECT_EQ(target.substr(0, count), source.substr(0, count)) << count << " bytes";
    EXPECT_EQ(target.back(), '#') << count << " bytes";
    for (std::size_t place = 0; place < count; ++place) {
      const char kept = source[place];
      source[place] = '%';
      EXPECT_TRUE(short_copy::CopyInStepsSeeking(target.data(), source.data(), count, '%'))
          << count << " bytes, place " << place;
      EXPECT_EQ(target.substr(0, count), source.substr(0, count)) << count << " bytes";
      source[place] = kept;
    }
  }
}

}  // namespace
