/*
 * Checks how ParseCommandLine sorts a list of arguments into a run, a request for help or the
 * version, or a usage error. Each table row is parsed on its own; the expectations then compare
 * the action, and typedAhead for runs or problem for errors. A failed table row is printed through
 * Describe.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

using Action = CommandLine::Action;

// Brackets each argument so that empty ones and leading blanks stay visible in a failure message:
// "" and " 20.9" read as ncsplit [] [ 20.9].
std::string Describe(const std::vector<std::string_view>& arguments) {
  std::string described = "ncsplit";
  for (const std::string_view argument : arguments) {
    described += " [";
    described += argument;
    described += "]";
  }
  return described;
}

TEST(ParseCommandLine, TypesFileAndLimitAhead) {
  struct Row {
    std::vector<std::string_view> arguments;
    std::vector<std::string> typedAhead;
  };
  // An empty argument still counts as an entry: {""} gives one empty string, while no arguments
  // give none.
  const Row rows[] = {
      {{}, {}},
      {{"part.nc"}, {"part.nc"}},
      {{"part.nc", "100"}, {"part.nc", "100"}},
      // Typed exactly as given: the dialogue does the field parsing.
      {{"  a b.nc", " 20.9"}, {"  a b.nc", " 20.9"}},
      {{""}, {""}},
      // "-" alone is a file name, and after "--" so is everything.
      {{"-"}, {"-"}},
      {{"--", "-x.nc", "-5"}, {"-x.nc", "-5"}},
      {{"a.nc", "--", "--help"}, {"a.nc", "--help"}},
  };
  for (const Row& row : rows) {
    const CommandLine parsed = ParseCommandLine(row.arguments);
    EXPECT_EQ(parsed.action, Action::kRun) << Describe(row.arguments);
    EXPECT_EQ(parsed.typedAhead, row.typedAhead) << Describe(row.arguments);
  }
}

TEST(ParseCommandLine, RecognisesHelpVersionAndWrongUse) {
  struct Row {
    std::vector<std::string_view> arguments;
    Action expected;
  };
  // The longest file name accepted is 255 bytes; one more is a usage error. The rows only view
  // these strings, so both must outlive them.
  const std::string tooLong(256, 'a');
  const std::string longest(255, 'a');
  // The first option met decides: --version wins over a later --bogus, and --bogus over a later
  // --help.
  const Row rows[] = {
      {{"--help"}, Action::kShowHelp},
      {{"--version"}, Action::kShowVersion},
      {{"a.nc", "--help"}, Action::kShowHelp},
      {{"--version", "--bogus"}, Action::kShowVersion},
      {{"--bogus", "--help"}, Action::kUsageError},
      {{"-h"}, Action::kUsageError},
      {{"a.nc", "-5"}, Action::kUsageError},
      {{"a.nc", "10", "x"}, Action::kUsageError},
      // Characters that cannot be typed would be dropped from the entry.
      {{"\xd0\xb4\xd0\xb5\xd1\x82.nc"}, Action::kUsageError},
      {{"a\tb.nc"}, Action::kUsageError},
      {{"a.nc", "1\r0"}, Action::kUsageError},
      {{tooLong}, Action::kUsageError},
      {{longest}, Action::kRun},
  };
  for (const Row& row : rows) {
    const CommandLine parsed = ParseCommandLine(row.arguments);
    EXPECT_EQ(parsed.action, row.expected) << Describe(row.arguments);
    // The problem text is filled exactly when the action is a usage error.
    EXPECT_EQ(parsed.problem.empty(), row.expected != Action::kUsageError)
        << Describe(row.arguments);
  }
}

TEST(ParseCommandLine, NamesTheUnknownOption) {
  const std::vector<std::string_view> arguments = {"--limit=5"};
  EXPECT_EQ(ParseCommandLine(arguments).problem, "ncsplit: unknown option '--limit=5'");
}

}  // namespace
