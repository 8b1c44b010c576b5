// The cuts of --safe-cuts: each part is cut at the latest line at or before
// the limit's cut where the restart check finds no error and the tool is at
// clearance (the last move a rapid, Z above the clearance height). A part
// without such a line is cut where the limit cuts it.
#pragma once

#include <cstdint>
#include <vector>

#include "restart_check/restart_walk.h"
#include "split/cut_policy.h"

class Console;
class FileSystem;

class SafeCutPolicy : public CutPolicy {
 public:
  // Reads the input once more through `fileSystem` to plan the cuts, the
  // first time it is asked; `settings` give the start state and clearance.
  SafeCutPolicy(FileSystem& fileSystem, WalkSettings settings)
      : fileSystem_(fileSystem), settings_(std::move(settings)) {}

  // Raises the run-time errors of reading the input for the plan.
  bool StartNextPartNow(const SplitState& state) override;

  // The 1-based numbers of the parts whose cut stayed where the limit put
  // it, for want of a safe line in them.
  const std::vector<std::size_t>& PartsCutAtTheLimit() const { return partsCutAtTheLimit_; }

 private:
  void Plan(const SplitState& state);

  FileSystem& fileSystem_;
  WalkSettings settings_;
  bool planned_ = false;
  std::vector<std::uint64_t> cutLines_;  // in order; at most one per possible part
  std::size_t nextCut_ = 0;
  std::vector<std::size_t> partsCutAtTheLimit_;
};

// Shows, under the closing message, the parts cut at the limit for want of a
// safe line (rows 14 on, column 5).
void ShowPartsCutAtTheLimit(Console& console, const std::vector<std::size_t>& parts);
