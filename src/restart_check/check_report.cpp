#include "restart_check/check_report.h"

void CountFindings(CheckReport& report) {
  report.errors = 0;
  report.warnings = 0;
  const auto count = [&report](const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
      ++(finding.level == FindingLevel::kError ? report.errors : report.warnings);
    }
  };
  for (const CutReport& cut : report.cuts) count(cut.findings);
  count(report.runFindings);
}
