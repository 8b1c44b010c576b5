// The number of the run-time error a step raises, or 0 when it raises none.
#pragma once

#include "run_control/run_time_error.h"

template <typename Step>
int ErrorOf(Step&& step) {
  try {
    step();
  } catch (const RunTimeError& failure) {
    return failure.errorNumber();
  }
  return 0;
}
