// The input lines the split has copied, counted exactly. The run's own
// counter is single precision and stays at 2^24 = 16 777 216 from there on,
// and a cut policy is not asked after a line on which the limit closed the
// part; the part numbers, exact up to the last part, tell how many such
// lines went by between two questions.
#pragma once

#include <cstdint>

#include "split/split_state.h"

class CopiedLineCount {
 public:
  // The count with the line the run asks about now; `cutAskedLast` is what
  // the policy answered the question before.
  std::uint64_t Next(const SplitState& state, bool cutAskedLast) {
    const auto part = static_cast<std::uint64_t>(state.partNumber);
    const std::uint64_t opened = part - lastPart_;
    // Every part opened without the policy asking was closed by the limit
    // after a line the policy was not asked about.
    const std::uint64_t unasked = opened - (cutAskedLast && opened > 0 ? 1 : 0);
    count_ += 1 + unasked;
    lastPart_ = part;
    return count_;
  }

 private:
  std::uint64_t count_ = 0;
  std::uint64_t lastPart_ = 1;
};
