// The real binary as a script runs it: keys on standard input, the final
// screen printed on standard output, the exit status.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/scratch_folder.h"
#include "support/screen_rows.h"
#include "support/text_lines.h"

namespace {

// Five blocks: the first two stay as they are, the rest get N1 to N3.
constexpr std::string_view kSmallProgram =
    "%1234\r\n"
    "(POCKET)\r\n"
    "N10 G00 X1 Y2\r\n"
    "N20 G01 Z-1\r\n"
    "N30 M30\r\n";

std::string ProgramOfLines(int count) {
  std::string program;
  for (int line = 1; line <= count; ++line) {
    program += "N" + std::to_string(line * 10) + " G01 X" + std::to_string(line) + "\r\n";
  }
  return program;
}

// Compares the printed screen with `rows` (row number: its text); every
// other row must be empty, except those in `unchecked`.
void ExpectScreen(const std::string& printed, std::map<int, ExpectedRow> rows,
                  std::vector<int> unchecked = {}) {
  EXPECT_EQ(ScreenMismatch(printed, ExpectedScreen{std::move(rows), std::move(unchecked)}), "")
      << printed;
}

// Rows 6 and 7, the title and the notice, begin after 12 and 15 blanks at
// column 5.
void ExpectTitleBlock(const std::string& printed) {
  const std::vector<std::string> lines = Lines(printed);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[5].find_first_not_of(' '), 16u) << lines[5];
  EXPECT_EQ(lines[6].find_first_not_of(' '), 19u) << lines[6];
}

// The place number of a report row "Error N  at pgm-ctr: P", or -1.
int ReportedPlace(const std::string& row, int errorNumber) {
  const std::regex report("Error " + std::to_string(errorNumber) + "  at pgm-ctr: ([0-9]+)");
  std::smatch match;
  if (!std::regex_match(row, match, report)) return -1;
  return std::stoi(match[1]);
}

TEST(PipedRun, SplitsAndPrintsTheClosingScreen) {
  ScratchFolder folder;
  folder.WriteFile("part.nc", kSmallProgram);
  const BinaryOutcome run = RunPiped(folder.path(), {}, "part.nc\r\n100\r\n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  ExpectScreen(run.output, {{12, ClosingRow()}});
  EXPECT_EQ(folder.ReadFile("NUM_____.1--"),
            "%1234\r\n(POCKET)\r\nN1 G00 X1 Y2\r\nN2 G01 Z-1\r\nN3 M30\r\n");
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"NUM_____.1--", "part.nc"}));
}

TEST(PipedRun, ArgumentsAreTypedAheadAsTheTwoEntries) {
  // Limit 20 on 40 lines: parts of 19, 19, 19 and 16 lines.
  ScratchFolder folder;
  folder.WriteFile("long.nc", ProgramOfLines(40));
  const BinaryOutcome run = RunPiped(folder.path(), {"long.nc", "20"}, "");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  ExpectScreen(run.output, {{12, ClosingRow()}});
  const std::pair<const char*, int> parts[] = {
      {"NUM_____.1--", 19}, {"NUM_____.2--", 19}, {"NUM_____.3--", 19}, {"NUM_____.4--", 16}};
  for (const auto& [name, lines] : parts) {
    EXPECT_EQ(CountCrLfLines(folder.ReadFile(name)), lines) << name;
  }
  EXPECT_FALSE(folder.Exists("NUM_____.5--"));
}

// What the operator loads: a tool change whose comment holds an N keeps its
// T word, a block-delete slash stays in front, a comment's Z and "%" do not
// reach the header, and the program that fills part 2 exactly ends there.
TEST(PipedRun, PartsKeepEveryWordAndNoPartHoldsAHeaderAlone) {
  ScratchFolder folder;
  folder.WriteFile("words.nc",
                   "%1\r\n(PART)\r\nG90 G17\r\nT01 M06 (ToolNumber)\r\n/S800 M03\r\n"
                   "G00X10.Y20.Z5.\r\nG01Z-2.5F100\r\nX30.\r\n(X,Y OF START POSITION)\r\n"
                   "(PASS 3 Z-LEVEL -2.5) (FEED 80%)\r\nX40.\r\n");
  const BinaryOutcome run = RunPiped(folder.path(), {"words.nc", "13"}, "");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(folder.ReadFile("NUM_____.1--"),
            "%1\r\n(PART)\r\nN1G90 G17\r\nN2T01 M06 (ToolNumber)\r\n/N3S800 M03\r\n"
            "N4G00X10.Y20.Z5.\r\nN5G01Z-2.5F100\r\nN6X30.\r\nN7(X,Y OF START POSITION)\r\n"
            "N8(PASS 3 Z-LEVEL -2.5) (FEED 80%)\r\nN9G00Z50.\r\nN10M02\r\n");
  EXPECT_EQ(folder.ReadFile("NUM_____.2--"),
            "START\r\n%2\r\nN1D1\r\nN2T01 M06 (ToolNumber)\r\n/N3S800 M03\r\nN4G00X0.Y0.\r\n"
            "N5G00X30.Y20.\r\nN6G01Z17.5F200\r\nN7Z-2.5F100\r\nN8X40.\r\n");
  EXPECT_EQ(folder.FileNames(),
            (std::vector<std::string>{"NUM_____.1--", "NUM_____.2--", "words.nc"}));
}

TEST(PipedRun, LineFeedsAloneEndEntriesToo) {
  ScratchFolder folder;
  folder.WriteFile("part.nc", kSmallProgram);
  const BinaryOutcome run = RunPiped(folder.path(), {}, "part.nc\n100\n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(CountCrLfLines(folder.ReadFile("NUM_____.1--")), 5);
}

// A screen that cannot be printed is said on standard error; a run that
// went well then ends with 1, one that failed keeps its own status. The
// parts are written all the same.
TEST(PipedRun, AScreenThatCannotBePrintedIsSaidOnStandardError) {
  const std::string lost = "ncsplit: cannot write the screen: No space left on device\n";
  ScratchFolder folder;
  folder.WriteFile("part.nc", kSmallProgram);
  const BinaryOutcome split = RunPiped(folder.path(), {}, "part.nc\n100\n", {}, "/dev/full");
  EXPECT_EQ(split.exitStatus, 1);
  EXPECT_EQ(split.errors, lost);
  EXPECT_EQ(CountCrLfLines(folder.ReadFile("NUM_____.1--")), 5);

  const BinaryOutcome failed = RunPiped(folder.path(), {"missing.nc", "10"}, "", {}, "/dev/full");
  EXPECT_EQ(failed.exitStatus, 53);
  EXPECT_EQ(failed.errors, lost);
}

TEST(PipedRun, AMissingFileIsReportedOnRow12AndEndsWithItsNumber) {
  ScratchFolder folder;
  const BinaryOutcome run = RunPiped(folder.path(), {"missing.nc", "10"}, "");
  EXPECT_EQ(run.exitStatus, 53) << run.errors;
  ExpectTitleBlock(run.output);
  ExpectScreen(run.output, {{8, EditionRow()}, {10, NameRow("missing.nc")}}, {6, 7, 12});
  EXPECT_GT(ReportedPlace(Lines(run.output).at(11), 53), 0) << run.output;
  EXPECT_TRUE(folder.FileNames().empty());
}

TEST(PipedRun, AnEmptyNameIsError64AtTheSamePlaceAsAMissingFile) {
  ScratchFolder folder;
  const BinaryOutcome missing = RunPiped(folder.path(), {}, "missing.nc\r");
  // An Enter alone, and an input that ends before any key: both give an
  // empty name.
  for (const std::string_view keys : {"\r", ""}) {
    const BinaryOutcome empty = RunPiped(folder.path(), {}, keys);
    EXPECT_EQ(empty.exitStatus, 64) << "keys [" << keys << "]";
    ExpectScreen(empty.output, {{8, EditionRow()}, {10, NameRow("")}}, {6, 7, 12});
    EXPECT_EQ(ReportedPlace(Lines(empty.output).at(11), 64),
              ReportedPlace(Lines(missing.output).at(11), 53))
        << empty.output << missing.output;
  }
  EXPECT_TRUE(folder.FileNames().empty());
}

TEST(PipedRun, ALimitBeyondANumberIsError6OnRow15) {
  ScratchFolder folder;
  folder.WriteFile("part.nc", kSmallProgram);
  const BinaryOutcome run = RunPiped(folder.path(), {}, "part.nc\r1E39\r");
  EXPECT_EQ(run.exitStatus, 6) << run.errors;
  ExpectScreen(
      run.output,
      {{8, EditionRow()}, {10, NameRow("part.nc")}, {12, CountRow("6")}, {13, LimitRow("1E39")}},
      {6, 7, 15});
  EXPECT_GT(ReportedPlace(Lines(run.output).at(14), 6), 0) << run.output;
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"part.nc"});
}

TEST(PipedRun, HelpAndVersionPrintTheirTextsAndTouchNothing) {
  ScratchFolder folder;
  const BinaryOutcome help = RunPiped(folder.path(), {"--help"}, "");
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(Lines(help.output).at(0), "Usage: ncsplit [FILE [LIMIT]]");
  EXPECT_NE(help.output.find("Exit status:"), std::string::npos) << help.output;
  EXPECT_EQ(help.errors, "");

  const BinaryOutcome version = RunPiped(folder.path(), {"--version"}, "");
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(std::regex_match(version.output, std::regex("ncsplit [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.output;
  EXPECT_TRUE(folder.FileNames().empty());
}

TEST(PipedRun, AWrongCommandLineEndsWithStatus2BeforeAnything) {
  ScratchFolder folder;
  folder.WriteFile("part.nc", kSmallProgram);
  const std::vector<std::string> wrongLines[] = {
      {"--bogus"}, {"part.nc", "-5"}, {"part.nc", "10", "extra"}, {"\xd0\xb4.nc"}};
  for (const std::vector<std::string>& arguments : wrongLines) {
    const BinaryOutcome run = RunPiped(folder.path(), arguments, "part.nc\r100\r");
    EXPECT_EQ(run.exitStatus, 2) << arguments.front();
    EXPECT_EQ(run.output, "") << arguments.front();
    EXPECT_NE(run.errors.find("Usage: ncsplit [FILE [LIMIT]]"), std::string::npos) << run.errors;
  }
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"part.nc"});
}

TEST(PipedRun, Variable87DeclaresTheCoprocessorAbsentOrPresent) {
  ScratchFolder folder;
  folder.WriteFile("part.nc", kSmallProgram);
  for (const char* absent : {"F", "false"}) {
    const BinaryOutcome run = RunPiped(folder.path(), {"part.nc", "100"}, "", {{"87", absent}});
    EXPECT_EQ(run.exitStatus, 1) << "87=" << absent;
    // Written at the cursor without a line end, nothing else touched.
    ExpectScreen(run.output, {{1, "Missing numeric co-processor"}});
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"part.nc"}) << "87=" << absent;
  }
  const BinaryOutcome present = RunPiped(folder.path(), {"part.nc", "100"}, "", {{"87", "T"}});
  EXPECT_EQ(present.exitStatus, 0);
  EXPECT_TRUE(folder.Exists("NUM_____.1--"));
}

}  // namespace
