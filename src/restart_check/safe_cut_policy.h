// The cuts of --safe-cuts: each part is cut at the latest line at or before
// the limit's cut that the restart check reads clean (no error, no warning;
// notes allowed) and where the tool is at clearance (the last move a rapid,
// Z above the clearance height). A part without such a line is cut where the
// limit cuts it. The cuts are planned over the input before the copy; an
// input that has more lines by then stops the run (InputChanged).
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "restart_check/restart_walk.h"
#include "split/cut_policy.h"

class Console;
class FileSystem;
class SafePlaceFinder;

// The input has more lines while it is copied than when the cuts were
// planned: the cuts of the new lines were never judged.
struct InputChanged : std::exception {
  const char* what() const noexcept override { return "the input changed while it was split"; }
};

class SafeCutPolicy : public CutPolicy {
 public:
  // Reads the input once more through `fileSystem` to plan the cuts, the
  // first time it is asked; `settings` give the start state and clearance.
  SafeCutPolicy(FileSystem& fileSystem, WalkSettings settings)
      : fileSystem_(fileSystem), settings_(std::move(settings)) {}

  // Raises the run-time errors of reading the input for the plan, and
  // InputChanged.
  bool StartNextPartNow(const SplitState& state) override;

  // Once the split has ended: raises InputChanged when the input has not
  // the lines the plan read (it lost lines, or grew after the last cut
  // without the copy meeting a line more). Raises the run-time errors of
  // reading it.
  void ConfirmInputUnchanged();

  // The 1-based numbers of the parts whose cut stayed where the limit put
  // it, for want of a safe line in them.
  const std::vector<std::size_t>& PartsCutAtTheLimit() const { return partsCutAtTheLimit_; }

 private:
  void Plan(const SplitState& state);
  // Reads the input into `finder`; true when it was read to its end.
  bool Search(const std::string& fileName, SafePlaceFinder& finder);
  void Keep(const SafePlaceFinder& finder, bool wholeInput);

  FileSystem& fileSystem_;
  WalkSettings settings_;
  bool planned_ = false;
  std::vector<std::uint64_t> cutLines_;  // in order; at most one per possible part
  std::size_t nextCut_ = 0;
  std::vector<std::size_t> partsCutAtTheLimit_;
  // The lines the plan read, when it read the whole input.
  std::optional<std::uint64_t> plannedLines_;
  std::string inputName_;
  // The lines the split has copied, counted exactly: the run asks after
  // every line, and its own counter stays at 2^24 from there on.
  std::uint64_t copied_ = 0;
};

// The exit status of a run stopped because the input changed under it.
inline constexpr int kInputChangedExitStatus = 1;

// Shows, where the closing message would be, that the run stopped because
// the input changed, and that the parts written are kept as they are.
void ShowInputChanged(Console& console);

// Shows, under the closing message, the parts cut at the limit for want of a
// safe line (rows 14 on, column 5).
void ShowPartsCutAtTheLimit(Console& console, const std::vector<std::size_t>& parts);
