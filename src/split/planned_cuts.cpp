#include "split/planned_cuts.h"

#include <utility>

PlannedCuts::~PlannedCuts() {
  stopAsked_ = true;
  if (thread_.joinable()) thread_.join();
}

void PlannedCuts::Start(std::function<void()> plan) {
  thread_ = std::thread([this, plan = std::move(plan)] {
    std::exception_ptr failure;
    try {
      plan();
    } catch (const Stopped&) {
      // The copy ended first: nobody waits for the rest.
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failure) failure_ = failure;
    ended_ = true;
    told_.notify_all();
  });
}

void PlannedCuts::Add(std::uint64_t line, std::optional<PolicyHeader> header) {
  StopIfAsked();
  const std::lock_guard<std::mutex> lock(mutex_);
  toldCuts_.push_back(Cut{line, std::move(header)});
  told_.notify_all();
}

void PlannedCuts::Finish(std::optional<std::uint64_t> linesRead,
                         std::vector<std::size_t> atTheLimit) {
  const std::lock_guard<std::mutex> lock(mutex_);
  linesRead_ = linesRead;
  atTheLimit_ = std::move(atTheLimit);
}

void PlannedCuts::StopIfAsked() const {
  if (stopAsked_) throw Stopped{};
}

void PlannedCuts::Take(bool more) {
  if (!thread_.joinable()) {
    // No plan was started (the run never told the policy the limit): there
    // is nothing to wait for, and no cut.
    endTaken_ = true;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (more) told_.wait(lock, [&] { return ended_ || !toldCuts_.empty(); });
  for (Cut& cut : toldCuts_) cuts_.push_back(std::move(cut));
  toldCuts_.clear();
  if (ended_) {
    // The failure is raised where the copy asks for more than the plan
    // told, not here: the cuts taken with it may answer what is asked.
    failureTaken_ = failure_;
    endTaken_ = true;
  }
}

void PlannedCuts::RaiseFailureTaken() const {
  if (failureTaken_) std::rethrow_exception(failureTaken_);
}

bool PlannedCuts::CutAfterLooking(std::uint64_t line) {
  while (true) {
    while (nextCut_ < cuts_.size() && cuts_[nextCut_].line < line) ++nextCut_;
    if (nextCut_ < cuts_.size()) {
      notCutBefore_ = cuts_[nextCut_].line;
      return cuts_[nextCut_].line == line;
    }
    if (endTaken_) {
      RaiseFailureTaken();
      if (linesRead_ && line > *linesRead_) throw InputChanged{};
      notCutBefore_ = linesRead_ ? *linesRead_ + 1 : ~std::uint64_t{0};
      return false;
    }
    Take(true);
  }
}

const PolicyHeader* PlannedCuts::HeaderOf(std::size_t index) {
  while (index >= cuts_.size() && !endTaken_) Take(true);
  if (index >= cuts_.size()) RaiseFailureTaken();
  if (index >= cuts_.size() || !cuts_[index].header) return nullptr;
  return &*cuts_[index].header;
}

void PlannedCuts::WaitForEnd() {
  while (!endTaken_) Take(true);
  RaiseFailureTaken();
}

std::optional<std::uint64_t> PlannedCuts::LinesRead() {
  WaitForEnd();
  return linesRead_;
}

const std::vector<std::size_t>& PlannedCuts::PartsCutAtTheLimit() {
  WaitForEnd();
  return atTheLimit_;
}

std::vector<std::uint64_t> PlannedCuts::CutLines() {
  WaitForEnd();
  std::vector<std::uint64_t> lines;
  for (const Cut& cut : cuts_) lines.push_back(cut.line);
  return lines;
}

SideQuestion::SideQuestion(std::function<bool()> question)
    : thread_([this, question = std::move(question)] {
        bool answer = true;
        try {
          answer = question();
        } catch (...) {
          // The plan's own reading meets the same failure, or reads past it.
        }
        answer_ = answer ? 1 : 0;
      }) {}

std::optional<bool> SideQuestion::AnswerIfKnown() const {
  const int answer = answer_;
  if (answer == kRunning) return std::nullopt;
  return answer == 1;
}

bool SideQuestion::Answer() {
  if (thread_.joinable()) thread_.join();
  return answer_ == 1;
}
