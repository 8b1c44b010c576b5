// The plan of a split made on one thread while the walk over the program
// runs on another: the two read the input at the same time, so a check
// takes about as long as the slower of them rather than both. The plan
// tells each cut as soon as the part after it is opened; the walk waits
// only when it comes to a cut the plan has not reached yet.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "restart_check/split_plan.h"

class CutPolicy;
class FileSystem;

// Raised to the walk when the plan failed: the plan's failure is the one
// to report, since it is the failure of the split itself.
struct PlanFailed {};

class PlanProgress {
 public:
  // The plan, on the planning thread. Never throws: a failure is kept.
  void Run(const std::string& fileName, const std::string& limit, FileSystem& fileSystem,
           CutPolicy* cutPolicy = nullptr);

  // The input line that cut `index` (0-based) follows, once the plan has
  // got there; nothing when the plan ended without such a cut. PlanFailed
  // when the plan failed.
  std::optional<std::uint64_t> CutLine(std::size_t index);
  // How many cuts the plan has told so far, without waiting: the lines of
  // the cuts below it and the first lines of the parts below it are known.
  std::size_t CutsTold();
  // The first lines of part `index` (0-based), once it is complete.
  // PlanFailed when the plan failed first.
  std::string FirstLinesOfPart(std::size_t index);
  // The whole plan, once it is made; raises the plan's failure.
  SplitPlan TakePlan();
  // Raises the plan's failure, if any, once the plan has ended.
  void RaiseFailure();

 private:
  void WaitFor(std::unique_lock<std::mutex>& lock, std::size_t parts);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint64_t> cutLines_;  // of the parts followed by another
  std::vector<std::string> firstLines_;  // of the same parts
  bool done_ = false;
  std::exception_ptr failure_;
  SplitPlan plan_;
};
