// The cuts of a mode that plans them by reading the input a second time, on
// a thread of its own, while the copy runs: the plan reads ahead and tells
// each cut as soon as it has decided it, and the copy, which asks after
// every line, waits only at a line the plan has not decided yet. The run
// then takes about as long as the slower of the two rather than both.
//
// A cut is decided only once the plan has read past the part's limit, so
// the copy never reads a line the plan has not read before it: a plan that
// fails on a line stops the copy before that line, with the plan's failure,
// whatever the timing of the two threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "run_control/cache_line.h"
#include "split/cut_policy.h"

// The input has more lines while it is copied than the plan read: the cuts
// of the new lines were never judged.
struct InputChanged : std::exception {
  const char* what() const noexcept override { return "the input changed while it was split"; }
};

class PlannedCuts {
 public:
  PlannedCuts() = default;
  PlannedCuts(const PlannedCuts&) = delete;
  PlannedCuts& operator=(const PlannedCuts&) = delete;
  // Asks a plan still running to stop, and waits for it.
  ~PlannedCuts();

  // Runs `plan` on the planning thread, once. What it raises is kept and
  // raised to the copy where the copy needs what the plan did not tell.
  void Start(std::function<void()> plan);

  // The plan's side.
  // The next cut, after input line `line`, with the header of the part after
  // it (none: the fixed header). Raises Stopped once the copy has ended.
  void Add(std::uint64_t line, std::optional<PolicyHeader> header = std::nullopt);
  // The plan has told its last cut: it read the whole input, `linesRead`
  // lines, or (nothing) it stopped at the last part there can be. Given the
  // parts it cut at the limit (1-based).
  void Finish(std::optional<std::uint64_t> linesRead, std::vector<std::size_t> atTheLimit);
  // Raised to a plan still reading once the copy has ended.
  struct Stopped {};
  // Raises Stopped once the copy no longer waits for the plan.
  void StopIfAsked() const;

  // The copy's side; each waits for the plan as far as it must, and raises
  // the plan's failure when the plan ended without telling what is asked.
  // Whether the copy cuts after input line `line`, asked for every line in
  // order. Raises InputChanged for a line beyond the lines the plan read.
  bool CutAfter(std::uint64_t line) {
    // Most lines come before the next cut the copy knows of.
    return line < notCutBefore_ ? false : CutAfterLooking(line);
  }
  // How many of the lines after `line` CutAfter is known to answer false
  // for without looking.
  std::uint64_t LinesKnownUncutAfter(std::uint64_t line) const {
    return notCutBefore_ > line + 1 ? notCutBefore_ - line - 1 : 0;
  }
  // The header of the part after cut `index` (0-based); null for the fixed one.
  const PolicyHeader* HeaderOf(std::size_t index);
  // Once the plan has ended: the lines it read, as Finish was told.
  std::optional<std::uint64_t> LinesRead();
  const std::vector<std::size_t>& PartsCutAtTheLimit();
  std::vector<std::uint64_t> CutLines();

 private:
  struct Cut {
    std::uint64_t line;
    std::optional<PolicyHeader> header;
  };
  // Takes what the plan has told since the last look, waiting for more
  // first when `more`, and its failure once it has ended with one.
  void Take(bool more);
  // Raises the failure the plan ended with, once taken.
  void RaiseFailureTaken() const;
  // Waits for the plan's end; raises its failure.
  void WaitForEnd();
  bool CutAfterLooking(std::uint64_t line);

  std::thread thread_;
  std::atomic<bool> stopAsked_{false};

  // Shared with the plan, under the mutex.
  std::mutex mutex_;
  std::condition_variable told_;
  std::vector<Cut> toldCuts_;  // told and not yet taken
  bool ended_ = false;
  std::exception_ptr failure_;
  std::optional<std::uint64_t> linesRead_;
  std::vector<std::size_t> atTheLimit_;

  // The copy's own: what it has taken so far (a deque, so that a header
  // handed out stays where it is as more come), and where it has got to.
  // Apart from what the plan reads at every line.
  alignas(kCacheLineBytes) std::deque<Cut> cuts_;
  std::size_t nextCut_ = 0;
  // No line before this one is a cut: the next cut known, or past the
  // lines the plan read once it has told its last (0: ask).
  std::uint64_t notCutBefore_ = 0;
  bool endTaken_ = false;
  std::exception_ptr failureTaken_;
};

// A question about the input that a plan asks on a thread of its own while
// it goes on reading: whether its first reading is also its last, say. A
// question that fails is answered "yes", the answer that asks for more.
class SideQuestion {
 public:
  explicit SideQuestion(std::function<bool()> question);
  SideQuestion(const SideQuestion&) = delete;
  SideQuestion& operator=(const SideQuestion&) = delete;

  // The answer once it is known; nothing while the question runs.
  std::optional<bool> AnswerIfKnown() const;
  // The answer, waiting for it.
  bool Answer();

 private:
  static constexpr int kRunning = -1;
  std::atomic<int> answer_{kRunning};
  std::jthread thread_;  // last: it ends before the answer goes
};
