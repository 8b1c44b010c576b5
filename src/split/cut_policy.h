// Where the run may cut besides the limit: a mode that cuts parts short, at
// places it chooses, plugs in here without the run knowing what it is.
#pragma once

#include "split/split_state.h"

class CutPolicy {
 public:
  virtual ~CutPolicy() = default;
  // Asked after every copied line, once the line limit has not closed the
  // part: true to close it here all the same. `state` is the run's state
  // after the line (inputFileName and maxBlock are set by then).
  virtual bool StartNextPartNow(const SplitState& state) = 0;
};
