/*
 * Adds up the findings of one level from the run and from each cut's own list.
 */
#include "restart_check/check_report.h"

#include <algorithm>

int CountFindings(const CheckReport& report, FindingLevel level) {
  const auto count = [level](const std::vector<Finding>& findings) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [level](const Finding& f) { return f.level == level; }));
  };
  // A finding repeated at several cuts counts once per cut.
  int total = count(report.runFindings);
  for (const CutReport& cut : report.cuts) total += count(cut.findings);
  return total;
}
