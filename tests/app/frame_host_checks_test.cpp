/*
 * Checks two decisions about the host: which coprocessor override the text of variable 87 gives,
 * and which message, if any, FailedHostCheck returns. The values are handed in as arguments, so
 * the tests set no environment variable.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "app/host_checks.h"

namespace {

TEST(CoprocessorOverride, TakesTheFirstLetterOfVariable87) {
  struct Row {
    const char* value;
    CoprocessorOverride expected;
  };
  // The first character counts, in either case: F gives absent, T or Y present. Others, such as a
  // leading blank, give no override, and so do an empty and an unset (null) value.
  const Row rows[] = {
      {nullptr, CoprocessorOverride::kNone},   {"", CoprocessorOverride::kNone},
      {"F", CoprocessorOverride::kAbsent},     {"f", CoprocessorOverride::kAbsent},
      {"FALSE", CoprocessorOverride::kAbsent}, {"no", CoprocessorOverride::kNone},
      {"T", CoprocessorOverride::kPresent},    {"true", CoprocessorOverride::kPresent},
      {"Y", CoprocessorOverride::kPresent},    {"yes", CoprocessorOverride::kPresent},
      {" F", CoprocessorOverride::kNone},      {"1", CoprocessorOverride::kNone},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ReadCoprocessorOverride(row.value), row.expected)
        << "87=" << (row.value == nullptr ? "(unset)" : row.value);
  }
}

TEST(FailedHostCheck, NamesTheFirstCheckThatFails) {
  struct Row {
    bool memoryReserved;
    const char* variable87;
    std::optional<std::string_view> expected;
  };
  // nullopt means that no check failed. "x" is no override and passes just as an unset variable
  // does.
  const Row rows[] = {
      {true, nullptr, std::nullopt},
      {true, "T", std::nullopt},
      {true, "x", std::nullopt},
      {true, "f", "Missing numeric co-processor"},
      {false, nullptr, "Program too big to fit in memory"},
      // Memory is checked before the coprocessor.
      {false, "F", "Program too big to fit in memory"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FailedHostCheck(HostFacts{row.memoryReserved, row.variable87}), row.expected)
        << "memory " << row.memoryReserved
        << ", 87=" << (row.variable87 == nullptr ? "(unset)" : row.variable87);
  }
}

}  // namespace
