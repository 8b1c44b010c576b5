/*
 * Checks the plain text of a restart check's report by building a small CheckReport by hand and
 * comparing what TextReport returns for it. One shared report of two parts and one cut serves the
 * tests, which adjust it for the start state advice and for notes. As no program is read, a
 * failure here points to the wording or layout and not to the check's findings. The choice of
 * colour is tested apart, through UseColour, whose answer is the kind of flag TextReport takes as
 * its second argument.
 */
#include "restart_check/text_report.h"

#include <gtest/gtest.h>

#include "check_folder.h"
#include "restart_check/run_check.h"

namespace {

CheckReport ReportWithFindings() {
  CheckReport report;
  report.input = "PROG.NC";
  report.limit = "20";
  // After the name come bytes, lines of the part, first and last input line, then first and last N
  // number: 218, 19, 1-17 and 1-15 in the table expected below.
  report.parts = {PartOf("NUM_____.1--", 218, 19, 1, 17, 1, 15),
                  PartOf("NUM_____.2--", 169, 16, 18, 24, 8, 14)};
  CutReport cut;
  cut.afterPart = 1;
  cut.afterLine = 17;
  cut.header = {"30.", "10.", "-4.", "16"};
  cut.findings = {
      {FindingLevel::kError, "incremental", 12, "distance mode G91 is in force", "G91", "G90"},
      {FindingLevel::kWarning, "coolant", 3, "coolant is on at the cut", "M08", "M09"}};
  report.cuts = {cut};
  return report;
}

TEST(TextReportTest, ReadsAsTheOperatorSeesIt) {
  // The whole text is compared, so any change of a column's width, a blank line or a plural ("2
  // parts, 1 cut") fails here.
  EXPECT_EQ(TextReport(ReportWithFindings(), false),
            "Restart check of PROG.NC, limit 20: 2 parts, 1 cut\n"
            "\n"
            "Part          Input lines        N numbers          Lines        Bytes\n"
            "NUM_____.1--  1-17               1-15                  19          218\n"
            "NUM_____.2--  18-24              8-14                  16          169\n"
            "\n"
            "Cut 1, after input line 17 (NUM_____.2-- begins)\n"
            "  header: X 30.  Y 10.  Z -4.  approach Z 16\n"
            "  error    incremental          line 12: distance mode G91 is in force;"
            " program has G91 / the restart gives G90\n"
            "  warning  coolant              line 3: coolant is on at the cut;"
            " program has M08 / the restart gives M09\n"
            "\n"
            "1 error, 1 warning\n");
}

TEST(TextReportTest, EndsWithTheAdviceOfAStartState) {
  CheckReport report = ReportWithFindings();
  // The messages are empty because the advice uses only the code, the line and the program's
  // words.
  const Finding offset{FindingLevel::kError, "work-offset", 6, "", "G54", "no offset"};
  const Finding units{FindingLevel::kError, "units", 7, "", "G70", "G71"};
  report.startStateAdvice = {{offset}, "G54"};
  const std::string one = TextReport(report, false);
  // Taking the text from the totals to its end shows that the advice comes last, and that its
  // causes add nothing to the count.
  EXPECT_EQ(one.substr(one.find("\n1 error")),
            "\n1 error, 1 warning\n"
            "Every cut has the error work-offset of line 6: if the control starts every program"
            " in G54, say so with --start-state G54\n");
  report.startStateAdvice = {{units, offset}, "G70 G54"};
  const std::string two = TextReport(report, false);
  EXPECT_EQ(two.substr(two.find("Every cut")),
            "Every cut has the errors units of line 7 and work-offset of line 6: if the control"
            " starts every program in G70 G54, say so with --start-state \"G70 G54\"\n");
}

TEST(TextReportTest, ColourOnlyWhenAsked) {
  const std::string coloured = TextReport(ReportWithFindings(), true);
  // The padding to eight characters lies inside the colour codes, so the columns line up as they
  // do without colour.
  EXPECT_NE(coloured.find("\x1b[31merror   \x1b[0m"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[33mwarning \x1b[0m"), std::string::npos) << coloured;
  EXPECT_EQ(TextReport(ReportWithFindings(), false).find('\x1b'), std::string::npos);
}

TEST(TextReportTest, NotesAreShownAndCountedApart) {
  CheckReport report = ReportWithFindings();
  report.cuts[0].findings[1].level = FindingLevel::kNote;
  const std::string text = TextReport(report, false);
  EXPECT_NE(text.find("  note     coolant              line 3: coolant is on at the cut;"),
            std::string::npos)
      << text;
  // The tail is 29 characters long with both line ends. A count of zero takes the plural, and
  // notes are named here though the totals without any leave them out.
  EXPECT_EQ(text.substr(text.size() - 29), "\n1 error, 0 warnings, 1 note\n");
  EXPECT_NE(TextReport(report, true).find("\x1b[36mnote    \x1b[0m"), std::string::npos);
}

TEST(TextReportTest, ColourForATerminalUnlessNoColourIsSet) {
  EXPECT_TRUE(UseColour(true, nullptr));
  // An empty value counts as not set, like null; "1" turns colour off even on a terminal.
  EXPECT_TRUE(UseColour(true, ""));
  EXPECT_FALSE(UseColour(true, "1"));
  EXPECT_FALSE(UseColour(false, nullptr));
}

}  // namespace
