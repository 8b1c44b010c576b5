// The cuts and headers of --restore-state: every part after the first opens
// with a header that rebuilds the state the program had at its cut (see
// restoring_header.h). A cut goes back from the limit's to the latest line
// of its part where that state can be rebuilt without cutting; a part
// without one is cut at the limit, its header rebuilding what it can.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gcode/exact_decimal.h"
#include "gcode/modal_state.h"
#include "restart_check/restart_walk.h"
#include "run_control/cache_line.h"
#include "split/cut_policy.h"
#include "split/planned_cuts.h"

class FileSystem;

// Why the state after a line cannot be rebuilt by a header, if it cannot.
// Asked at every line: the reasons are texts of the program's own.
std::optional<std::string_view> WhyNotRestorable(const gcode::ModalState& state, bool placeKnown);

class RestorePolicy : public CutPolicy {
 public:
  // Reads the input through `fileSystem` to plan, on a thread of its own
  // from the time the limit is known; `settings` give the start state;
  // `clearance` is the lowest height the restart rapids to (the highest Z
  // the program has reached is never gone below).
  RestorePolicy(FileSystem& fileSystem, WalkSettings settings, gcode::ExactDecimal clearance)
      : fileSystem_(fileSystem), settings_(std::move(settings)), clearance_(clearance) {}

  // Starts the plan.
  void Prepare(const SplitState& state) override;
  // Raises the run-time errors of reading the input for the plan, and
  // InputChanged.
  bool StartNextPartNow(const SplitState& state) override;
  std::uint64_t LinesKnownUncut(const SplitState&) override {
    return cuts_.LinesKnownUncutAfter(copied_);
  }
  void LinesCopiedUnasked(std::uint64_t lines) override { copied_ += lines; }
  void PartClosing(const SplitState& state) override;
  const PolicyHeader* HeaderAtCut(const SplitState& state) override;

  // Once the plan has ended (they wait for it): the 1-based numbers of the
  // parts cut at the limit, for want of a line whose state a header can
  // rebuild, and the input lines the cuts follow, in order.
  const std::vector<std::size_t>& PartsCutAtTheLimit() { return cuts_.PartsCutAtTheLimit(); }
  std::vector<std::uint64_t> CutLines() { return cuts_.CutLines(); }

 private:
  void Plan(const std::string& fileName, double maxBlock);

  FileSystem& fileSystem_;
  WalkSettings settings_;
  gcode::ExactDecimal clearance_;
  std::size_t partsClosed_ = 0;
  // The lines the split has copied: it asks after every line.
  // Apart from what the plan reads at every line.
  alignas(kCacheLineBytes) std::uint64_t copied_ = 0;
  PlannedCuts cuts_;  // last: its thread ends before the rest goes
};

// Why --from cannot start at its line, raised before any part is opened:
// the reason, and the latest earlier line it could start at (0: none).
struct FromLineRefused {
  std::uint64_t line;
  std::string why;
  std::uint64_t earlier;
};

// --from LINE: the program from input line LINE on, its first part opening
// with the restoring header of the state the whole program has before that
// line; later parts are cut and framed as in the normal run.
class FromLinePolicy : public CutPolicy {
 public:
  FromLinePolicy(FileSystem& fileSystem, WalkSettings settings, gcode::ExactDecimal clearance,
                 std::uint64_t line)
      : fileSystem_(fileSystem),
        settings_(std::move(settings)),
        clearance_(clearance),
        line_(line) {}

  // Reads the input up to the line: raises FromLineRefused when the input
  // has not that many lines, or the state before it cannot be rebuilt;
  // raises the run-time errors of reading it.
  void Prepare(const SplitState& state) override;
  bool StartNextPartNow(const SplitState&) override { return false; }
  std::uint64_t LinesKnownUncut(const SplitState&) override { return ~std::uint64_t{0}; }
  std::uint64_t LinesSkipped() const override { return line_ - 1; }
  const PolicyHeader* HeaderOfFirstPart() const override { return &header_; }

  std::uint64_t Line() const { return line_; }

 private:
  FileSystem& fileSystem_;
  WalkSettings settings_;
  gcode::ExactDecimal clearance_;
  std::uint64_t line_;
  PolicyHeader header_;
};
