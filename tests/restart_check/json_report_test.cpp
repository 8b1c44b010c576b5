/*
 * Builds one small report by hand and looks for exact pieces of the JSON text made from it, so key
 * names, their order within an object and the spacing are all pinned. The tests share that report,
 * and two of them change a single field before writing it. Between them they cover the null
 * values, the totals, the advice and the escaping of awkward bytes.
 */
#include "restart_check/json_report.h"

#include <gtest/gtest.h>

#include <string>

#include "check_folder.h"

namespace {

CheckReport SmallReport() {
  CheckReport report;
  report.input = "PRO\"G.NC";
  report.limit = "20";
  // The second part holds only its header.
  report.parts = {PartOf("NUM_____.1--", 218, 19, 1, 17, 1, 15),
                  PartOf("NUM_____.2--", 90, 9, 18, 17)};
  CutReport cut;
  cut.afterPart = 1;
  cut.afterLine = 17;
  cut.header = {"30.", "10.", "-4.", "16"};
  cut.findings.push_back(
      {FindingLevel::kError, "incremental", 12, "distance mode G91", "G91", "G90"});
  cut.findings.push_back(
      {FindingLevel::kNote, "coolant", 13, "coolant is on at the cut", "M08", "M09"});
  report.cuts = {cut};
  // The only warning is here and not at the cut, so a total of 1 warning shows that run findings
  // are counted too. kNoLine must come out as null.
  report.runFindings.push_back(
      {FindingLevel::kWarning, "stale-parts", kNoLine, "1 part file: NUM_____.3--", "", ""});
  return report;
}

TEST(JsonReportTest, HasTheDocumentedKeysAndValues) {
  const std::string json = JsonReport(SmallReport());
  const std::string_view expected[] = {
      R"({"input": "PRO\"G.NC", "limit": "20",)",
      R"({"name": "NUM_____.1--", "first_line": 1, "last_line": 17, "lines": 19, "bytes": 218, "first_block": 1, "last_block": 15})",
      R"({"name": "NUM_____.2--", "first_line": null, "last_line": null, "lines": 9, "bytes": 90, "first_block": null, "last_block": null})",
      R"({"after_part": 1, "after_line": 17, "header": {"x": "30.", "y": "10.", "z": "-4.", "approach_z": "16"}, "findings": [{"level": "error", "code": "incremental", "line": 12, "message": "distance mode G91", "program_has": "G91", "restart_gives": "G90"}, {"level": "note", "code": "coolant", "line": 13, )"
      R"("message": "coolant is on at the cut", "program_has": "M08", "restart_gives": "M09"}]})",
      R"("run_findings": [{"level": "warning", "code": "stale-parts", "line": null, "message": "1 part file: NUM_____.3--")",
      R"("start_state_advice": null,)",
      R"("errors": 1, "warnings": 1, "notes": 1})",
  };
  for (const std::string_view part : expected) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;
  }
  EXPECT_EQ(json.back(), '\n');
}

// The advice also holds a finding, but the words must be followed directly by the totals, so that
// finding is not written out.
TEST(JsonReportTest, TheAdviceIsTheWordsOfTheStartState) {
  CheckReport report = SmallReport();
  report.startStateAdvice = {{report.cuts[0].findings[0]}, "G70 G54"};
  const std::string json = JsonReport(report);
  EXPECT_NE(json.find(R"(,
 "start_state_advice": "G70 G54",
 "errors": 1)"),
            std::string::npos)
      << json;
}

TEST(JsonReportTest, ControlBytesAndOtherCodePagesStayValid) {
  CheckReport report = SmallReport();
  report.input = std::string("A\x01\x8f\\", 4);
  const std::string json = JsonReport(report);
  EXPECT_NE(json.find(R"("input": "A\u0001)"
                      "\xc2\x8f"
                      R"(\\")"),
            std::string::npos)
      << json;
}

}  // namespace
