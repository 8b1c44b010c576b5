// A cut policy in front of one that plans the cuts beside the copy: at the
// copy's first question, once the plan has read the whole input, it writes
// the input anew (longer or shorter), as a CAM station still writing the
// program would. Everything else goes to the planning policy.
#pragma once

#include <string>
#include <utility>

#include "check_folder.h"
#include "split/cut_policy.h"

template <typename Policy>
class GrowingInput : public CutPolicy {
 public:
  GrowingInput(Policy& policy, const CheckFolder& folder, std::string rewritten)
      : policy_(policy), folder_(folder), rewritten_(std::move(rewritten)) {}

  void Prepare(const SplitState& state) override { policy_.Prepare(state); }
  bool StartNextPartNow(const SplitState& state) override {
    const bool answer = policy_.StartNextPartNow(state);
    static_cast<void>(policy_.PartsCutAtTheLimit());  // once the plan has ended
    if (!rewritten_.empty()) folder_.WriteFile("PROG.NC", rewritten_);
    rewritten_.clear();
    return answer;
  }
  void PartClosing(const SplitState& state) override { policy_.PartClosing(state); }
  const PolicyHeader* HeaderAtCut(const SplitState& state) override {
    return policy_.HeaderAtCut(state);
  }

 private:
  Policy& policy_;
  const CheckFolder& folder_;
  std::string rewritten_;
};
