// Where the run may cut besides the limit: a mode that cuts parts short, at
// places it chooses, plugs in here without the run knowing what it is.
#pragma once

#include "split/split_state.h"

//
// It also hears of every line and every cut as the run makes them, so that
// a plan of the split (the check) takes the run's own decisions instead of
// working them out again.
class CutPolicy {
 public:
  virtual ~CutPolicy() = default;
  // Asked after every copied line: true to close the part after this line
  // (the limit closes a full part whatever the answer). The part is closed
  // only once another line comes for the next one. `state` is the run's
  // state after the line (inputFileName and maxBlock are set by then).
  virtual bool StartNextPartNow(const SplitState& state) = 0;
  // Told when the run closes the part that holds every line copied so far
  // and opens the next, before the trailer and the header are written.
  virtual void PartClosing(const SplitState& /*state*/) {}
};
