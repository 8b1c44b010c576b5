// The restart check's report as one JSON document, for scripts.
#pragma once

#include <string>

#include "restart_check/check_report.h"

// {"input", "limit", "parts": [...], "cuts": [...], "run_findings": [...],
// "errors", "warnings"}, ending with a line end. Texts are escaped as JSON
// asks; bytes that are not UTF-8 (a program in another code page) are given
// as the code point of the same number, so the document stays valid.
std::string JsonReport(const CheckReport& report);
