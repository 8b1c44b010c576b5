// The findings about the run as a whole, and the programs that have none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_folder.h"

namespace {

std::vector<std::string> UsualProgram(std::size_t lines) {
  std::vector<std::string> program = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06",
                                      "S1000M03"};
  program.resize(lines, "G00X5.Y5.");
  return program;
}

TEST(RunFindingsTest, EachNamesTheFirstLineAndTheCount) {
  const auto with = [](std::vector<std::string> program, std::size_t line, std::string text) {
    program[line - 1] = std::move(text);
    return program;
  };
  const std::string lfOnly = [] {
    std::string program;
    for (int i = 0; i < 40; ++i) program += "N" + std::to_string(i * 10 + 10) + "G01X2.5J2.5\n";
    return program;
  }();
  const struct {
    std::string name;
    std::string program;
    std::string codes;
    std::uint64_t firstLine;
    std::string inMessage;
  } cases[] = {
      {"tool change missing on line 4", CrLfLines(with(UsualProgram(40), 4, "G00X1.")),
       "lead-lines", 4, ""},
      // A T word alone selects a tool and changes none.
      {"a tool selected on line 4", CrLfLines(with(UsualProgram(40), 4, "T1")), "lead-lines", 4,
       "line 4 is not a tool change"},
      {"spindle start missing on line 5", CrLfLines(with(UsualProgram(40), 5, "M08")), "lead-lines",
       5, ""},
      {"N words of more than seven digits",
       CrLfLines(with(with(UsualProgram(40), 8, "N12345678G00X5.Y5."), 30, " N100000000X1.")),
       "first-character", 8, "2 lines"},
      // Kept whole by the renumbering, so nothing to say (it used to name
      // them: their first byte was cut off).
      {"a comment with an N, a tool change with an N in its comment",
       CrLfLines(with(with(UsualProgram(40), 8, "(FINISHING PASS)"), 30, "T1 M06 (ToolNumber)")),
       "", 0, ""},
      {"a line of 300 bytes",
       CrLfLines(with(UsualProgram(40), 9, "G00X5.Y5.(" + std::string(289, 'A') + ")")),
       "long-lines unread-codes", 9, "1 line"},
      {"a line of exactly 255 bytes",
       CrLfLines(with(UsualProgram(40), 9, "G00X5.Y5.(" + std::string(244, 'A') + ")")), "", 0, ""},
      // Counted as the reading gives their pieces: line 20 of the program is
      // input line 21 once line 9 has come in two pieces.
      {"two long lines",
       CrLfLines(with(with(UsualProgram(40), 9, "G00X5.Y5.(" + std::string(289, 'A') + ")"), 20,
                      "G00X5.Y5.(" + std::string(589, 'B') + ")")),
       "long-lines unread-codes", 9, "2 lines"},
      // A 255-byte piece that ends with an LF does not take the CR after it,
      // which then ends an empty line: the line reaches the parts as two.
      {"a line of 255 bytes whose last is an LF",
       CrLfLines(with(UsualProgram(40), 9, "G00X5.Y5.(" + std::string(243, 'A') + ")\n")),
       "long-lines lf-line-ends unread-codes", 9, "1 line"},
      {"LF line ends", lfOnly, "long-lines lf-line-ends unread-codes", 1, ""},
      {"a call", CrLfLines(with(UsualProgram(40), 20, "N200G77N10N20")), "block-references", 20,
       "1 call"},
      {"codes the check does not model",
       CrLfLines(with(with(with(UsualProgram(40), 8, "G43H1Z50."), 12, "M98P100"), 30, "G43H2")),
       "unread-codes", 8, ": G43 (line 8), H (line 8), M98 (line 12), P (line 12)"},
      {"a code beyond the table", CrLfLines(with(UsualProgram(40), 9, "G112X1.")), "unread-codes",
       9, ": G112 (line 9)"},
  };
  for (const auto& row : cases) {
    CheckFolder folder;
    folder.WriteFile("PROG.NC", row.program);
    const CheckReport report = CheckOf("PROG.NC", "20");
    ASSERT_EQ(CodesOf(report.runFindings), row.codes) << row.name;
    if (row.codes.empty()) continue;
    EXPECT_EQ(report.runFindings[0].line, row.firstLine) << row.name;
    EXPECT_NE(report.runFindings[0].message.find(row.inMessage), std::string::npos)
        << row.name << ": " << report.runFindings[0].message;
  }
}

// Blanks between a letter and its number, and small letters: how this
// control reads them is not known, so they are said rather than guessed.
TEST(RunFindingsTest, WordsWrittenWithABlankOrASmallLetterAreSaid) {
  std::vector<std::string> program = UsualProgram(40);
  const std::vector<std::string> hostile = {"G 91", "G 41 D1", "M 05", "G 70", "g91"};
  for (std::size_t i = 0; i < hostile.size(); ++i) program[10 + 2 * i] = hostile[i];
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(program));
  const CheckReport report = CheckOf("PROG.NC", "20");
  ASSERT_EQ(CodesOf(report.runFindings), "unread-codes");
  const Finding& finding = report.runFindings[0];
  EXPECT_EQ(finding.level, FindingLevel::kWarning);
  EXPECT_EQ(finding.line, 11u);
  EXPECT_NE(finding.message.find("5 lines hold text"), std::string::npos) << finding.message;
  EXPECT_NE(finding.message.find("first line 11: \"G 91\""), std::string::npos) << finding.message;
}

TEST(RunFindingsTest, ALineOfExactly255BytesIsNotCut) {
  CheckFolder folder;
  std::vector<std::string> program = UsualProgram(40);
  program[8] = "G00X5.Y5.(" + std::string(244, 'A') + ")";
  ASSERT_EQ(program[8].size(), 255u);
  folder.WriteFile("PROG.NC", CrLfLines(program));
  EXPECT_EQ(CodesOf(CheckOf("PROG.NC", "20").runFindings), "");
}

TEST(RunFindingsTest, StalePartsAreNamed) {
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(UsualProgram(24)));  // two parts
  folder.WriteFile("NUM_____.2--", "kept\r\n");
  folder.WriteFile("NUM_____.3--", "left from another run\r\n");
  folder.WriteFile("NUM_____.12-", "left from another run\r\n");
  const CheckReport report = CheckOf("PROG.NC", "20");
  ASSERT_EQ(report.parts.size(), 2u);
  ASSERT_EQ(CodesOf(report.runFindings), "stale-parts");
  EXPECT_EQ(report.runFindings[0].level, FindingLevel::kWarning);
  EXPECT_NE(report.runFindings[0].message.find("2 part files"), std::string::npos);
  EXPECT_NE(report.runFindings[0].message.find("NUM_____.3--, NUM_____.12-"), std::string::npos)
      << report.runFindings[0].message;
}

TEST(RunFindingsTest, MoreThan999PartsIsAnError) {
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(UsualProgram(1200)));
  const CheckReport report = CheckOf("PROG.NC", "4");  // one line a part
  EXPECT_EQ(report.parts.size(), 999u);
  EXPECT_EQ(report.cuts.size(), 998u);
  ASSERT_EQ(CodesOf(report.runFindings), "part-limit");
  EXPECT_EQ(report.runFindings[0].level, FindingLevel::kError);
  EXPECT_EQ(report.runFindings[0].line, 999u);
}

// A program as a CAM system writes it for a split: G90, G40 and G80 in force
// and the tool retracted before each cut, an F word on every feed move.
TEST(RunFindingsTest, CleanProgramHasNoFindings) {
  std::vector<std::string> program = {
      "%100",    "G90G17G40G80G94G71", "G00X0.Y0.Z5.D1", "T1M06",    "S1000M03",
      "G00Z10.", "G00X0.Y0.",          "G00Z5.",         "G00X0.Y0."};
  for (int feature = 0; feature < 12; ++feature) {
    const std::string x = std::to_string(feature * 10) + ".";
    program.insert(
        program.end(),
        {"G00X" + x + "Y0.", "G00Z2.", "G01Z-3.F100", "G41G01X" + x + "Y10.F300",
         "G02X" + x + "Y20.I0.J5.F300", "G01X" + x + "Y30.F300", "G40G01X" + x + "Y35.F300",
         "G00Z5.", "G81X" + x + "Y40.Z-5.R2.F80", "X" + x + "Y45.", "G80", "G00Z5."});
  }
  program.push_back("M05");
  program.push_back("M02");
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(program));
  // The first part holds the 9 lines of the set-up and one feature, every
  // later part one feature of 12 lines: the cuts fall after its retract.
  const CheckReport report = CheckOf("PROG.NC", "24");
  ASSERT_EQ(report.cuts.size(), 12u);
  for (const CutReport& cut : report.cuts) {
    EXPECT_EQ(CodesOf(cut.findings), "") << "cut after line " << cut.afterLine;
    EXPECT_EQ(program[cut.afterLine - 1], "G00Z5.") << "cut after line " << cut.afterLine;
  }
  EXPECT_EQ(CodesOf(report.runFindings), "");
  EXPECT_EQ(
      CountFindings(report, FindingLevel::kError) + CountFindings(report, FindingLevel::kWarning),
      0);
}

}  // namespace
