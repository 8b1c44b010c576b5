#include "restart_check/start_state_advice.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "restart_check/start_state_words.h"

namespace {

// The rules of states a control's parameters may set for every program.
// Not the distance mode: a control that starts in G91 runs the header's own
// moves as increments.
constexpr std::array<std::string_view, 4> kStatableRules = {"units", "work-offset", "feed-mode",
                                                            "plane"};

bool SameCause(const Finding& a, const Finding& b) {
  return a.level == b.level && a.code == b.code && a.line == b.line && a.programHas == b.programHas;
}

}  // namespace

void AddStartStateAdvice(CheckReport& report) {
  report.startStateAdvice = {};
  if (report.cuts.empty()) return;
  for (const Finding& finding : report.cuts.front().findings) {
    if (finding.level != FindingLevel::kError ||
        std::find(kStatableRules.begin(), kStatableRules.end(), finding.code) ==
            kStatableRules.end()) {
      continue;
    }
    const bool everyCut =
        std::all_of(report.cuts.begin(), report.cuts.end(), [&](const CutReport& cut) {
          return std::any_of(cut.findings.begin(), cut.findings.end(),
                             [&](const Finding& other) { return SameCause(finding, other); });
        });
    gcode::ModalState scratch = gcode::DefaultStartState();
    std::string problem;
    if (!everyCut || !ReadStartState(finding.programHas, scratch, problem)) continue;
    StartStateAdvice& advice = report.startStateAdvice;
    advice.words += (advice.words.empty() ? "" : " ") + finding.programHas;
    advice.causes.push_back(finding);
  }
}
