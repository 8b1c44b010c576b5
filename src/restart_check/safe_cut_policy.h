// The cuts of --safe-cuts: each part is cut at the latest line at or before
// the limit's cut that the restart check reads clean (no error, no warning;
// notes allowed) and where the tool is at clearance (the last move a rapid,
// Z above the clearance height). A part without such a line is cut where the
// limit cuts it. The cuts are planned over the input on a thread of their
// own, ahead of the copy; an input that has more lines than the plan read
// stops the run (InputChanged).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "restart_check/restart_walk.h"
#include "run_control/cache_line.h"
#include "split/cut_policy.h"
#include "split/planned_cuts.h"

class Console;
class FileSystem;
class SafePlaceFinder;
struct SafeCutSetup;

class SafeCutPolicy : public CutPolicy {
 public:
  // Reads the input once more through `fileSystem` to plan the cuts, from
  // the time the limit is known; `settings` give the start state and
  // clearance.
  SafeCutPolicy(FileSystem& fileSystem, WalkSettings settings)
      : fileSystem_(fileSystem), settings_(std::move(settings)) {}

  // Starts the plan.
  void Prepare(const SplitState& state) override;
  // Raises the run-time errors of reading the input for the plan, and
  // InputChanged.
  bool StartNextPartNow(const SplitState& state) override;
  std::uint64_t LinesKnownUncut(const SplitState&) override {
    return cuts_.LinesKnownUncutAfter(copied_);
  }
  void LinesCopiedUnasked(std::uint64_t lines) override { copied_ += lines; }

  // Once the split has ended: raises InputChanged when the copy met fewer
  // lines than the plan read (the input lost lines before the copy reached
  // them). A line more than the plan read stops the copy where it meets it.
  // Raises the failures of the plan.
  void ConfirmInputUnchanged();

  // The 1-based numbers of the parts whose cut stayed where the limit put
  // it, for want of a safe line in them; waits for the plan to end.
  const std::vector<std::size_t>& PartsCutAtTheLimit() { return cuts_.PartsCutAtTheLimit(); }

 private:
  // What the plan takes from the run before the copy begins.
  struct PlanInput {
    std::string fileName;
    Number maxBlock;
    std::string toolBlock;  // lines 4 and 5 as the header replays them
    std::string spindleBlock;
  };
  void Plan(const PlanInput& input);
  // Reads the input into `finder`, made with `setup`, telling its cuts as it
  // decides them once `callsOrJumps` is known to be no (from the start when
  // null); true when it was read to its end.
  bool Search(const std::string& fileName, const SafeCutSetup& setup, SafePlaceFinder& finder,
              const SideQuestion* callsOrJumps);
  void TellCuts(const SafePlaceFinder& finder);
  void Finish(const SafePlaceFinder& finder, bool wholeInput);

  FileSystem& fileSystem_;
  WalkSettings settings_;
  std::size_t cutsTold_ = 0;  // of the plan's thread
  // The lines the split has copied, counted exactly: the run asks after
  // every line, and its own counter stays at 2^24 from there on.
  // Apart from what the plan reads at every line.
  alignas(kCacheLineBytes) std::uint64_t copied_ = 0;
  PlannedCuts cuts_;  // last: its thread ends before the rest goes
};

// The exit status of a run stopped because the input changed under it.
inline constexpr int kInputChangedExitStatus = 1;

// Shows, where the closing message would be, that the run stopped because
// the input changed, and that the parts written are kept as they are.
void ShowInputChanged(Console& console);

// Shows, under the closing message, the parts cut at the limit for want of a
// safe line (rows 14 on, column 5).
void ShowPartsCutAtTheLimit(Console& console, const std::vector<std::size_t>& parts);
