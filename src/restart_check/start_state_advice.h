// Advice for an error that stands at every cut for one cause: a state the
// program sets once (a work offset, the units) that the control may well
// start every program in. Stating it with --start-state is then the way to
// a check that says something about each cut.
#pragma once

#include "restart_check/check_report.h"

// Fills report.startStateAdvice from the findings of report.cuts: the
// errors found at every cut with the same rule and line, whose program
// state --start-state can give, and the words that give it.
void AddStartStateAdvice(CheckReport& report);
