/*
 * Passes a split plan from the thread that makes it to the thread that walks the program, with one
 * mutex and one condition variable guarding the shared fields. Run adds to cutLines_ and
 * firstLines_ as parts are followed by others, then stores the plan or its failure and sets done_.
 * The readers sleep until what they ask for has arrived or done_ is set.
 */
#include "restart_check/plan_progress.h"

void PlanProgress::Run(const std::string& fileName, const std::string& limit,
                       FileSystem& fileSystem, CutPolicy* cutPolicy) {
  SplitPlan plan;
  std::exception_ptr failure;
  try {
    plan = PlanSplit(
        fileName, limit, fileSystem,
        [this](const RecordedPart& part, std::size_t, std::uint64_t lastLine) {
          const std::lock_guard<std::mutex> lock(mutex_);
          cutLines_.push_back(lastLine);
          firstLines_.push_back(part.firstLines);
          changed_.notify_all();
        },
        cutPolicy);
  } catch (...) {
    failure = std::current_exception();
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  plan_ = std::move(plan);
  failure_ = failure;
  done_ = true;
  changed_.notify_all();
}

void PlanProgress::WaitFor(std::unique_lock<std::mutex>& lock, std::size_t parts) {
  // Without done_ here, asking for a cut past the last would sleep forever.
  changed_.wait(lock, [&] { return done_ || cutLines_.size() >= parts; });
  // A failed plan throws even when the cut asked for was already told.
  if (done_ && failure_) throw PlanFailed{};
}

std::optional<std::uint64_t> PlanProgress::CutLine(std::size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitFor(lock, index + 1);
  if (index < cutLines_.size()) return cutLines_[index];
  return std::nullopt;
}

std::size_t PlanProgress::CutsTold() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return cutLines_.size();
}

std::string PlanProgress::FirstLinesOfPart(std::size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitFor(lock, index + 1);
  if (index < firstLines_.size()) return firstLines_[index];
  // The last part is followed by no other, so its lines are only in plan_, which is filled by now:
  // WaitFor returns with too few cuts only once done_ is set.
  return index < plan_.parts.size() ? plan_.parts[index].written.firstLines : std::string();
}

SplitPlan PlanProgress::TakePlan() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return done_; });
  if (failure_) std::rethrow_exception(failure_);
  return std::move(plan_);
}

void PlanProgress::RaiseFailure() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return done_; });
  if (failure_) std::rethrow_exception(failure_);
}
