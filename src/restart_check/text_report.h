// The restart check's report for a person at a terminal.
#pragma once

#include <string>

#include "restart_check/check_report.h"

// The table of the parts, one section per cut with its header texts and
// findings, the findings of the run, and a closing count. With `colour`,
// levels are shown in colour (ANSI escapes).
std::string TextReport(const CheckReport& report, bool colour);
