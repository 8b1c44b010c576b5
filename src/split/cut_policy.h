// Where the run may cut besides the limit: a mode that cuts parts short, at
// places it chooses, plugs in here without the run knowing what it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "split/split_state.h"

// The header a policy writes in place of the fixed one: its lines after
// START and the program number, numbered from N1, without line ends, the
// number the part's first copied line gets after them, and the words of the
// retract that ends the part before it.
struct PolicyHeader {
  std::vector<std::string> lines;
  Number firstBlockNumber = 0;
  std::string retractWords;
};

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
  // How many of the lines that come next StartNextPartNow is known, without
  // waiting, to answer false for: the run may copy that many in one go, and
  // tells of them with LinesCopiedUnasked instead. 0, as here, for a policy
  // that is asked of every line.
  virtual std::uint64_t LinesKnownUncut(const SplitState& /*state*/) { return 0; }
  // Told of `lines` copied in one go, each as if StartNextPartNow had been
  // asked and had answered false.
  virtual void LinesCopiedUnasked(std::uint64_t /*lines*/) {}
  // Told when the run closes the part that holds every line copied so far
  // and opens the next, before the trailer and the header are written.
  virtual void PartClosing(const SplitState& /*state*/) {}
  // The header of the part to open after the cut PartClosing told of, and
  // the retract of the part it closes; null for the fixed header and
  // trailer. The pointer stays valid until the next call.
  virtual const PolicyHeader* HeaderAtCut(const SplitState& /*state*/) { return nullptr; }

  // Told once the input's name and the limit are known, before any part is
  // opened: a policy that must read the input to decide whether the run
  // can be made at all raises there, with nothing written.
  virtual void Prepare(const SplitState& /*state*/) {}
  // The lines the run reads and writes to no part, from the input's start
  // (a restart from a later line); they are tracked all the same.
  virtual std::uint64_t LinesSkipped() const { return 0; }
  // The header the first part opens with, before its first copied line,
  // when the run starts from a later line; null for none.
  virtual const PolicyHeader* HeaderOfFirstPart() const { return nullptr; }
};
