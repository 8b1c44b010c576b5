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

// The words of the start state that would clear `finding`: what the program
// has, for a state a control's parameters may set; the corrector the header
// selects, where the program selects none (a control may start every
// program with it); nothing for any other finding.
std::string ClearingWords(const Finding& finding) {
  if (std::find(kStatableRules.begin(), kStatableRules.end(), finding.code) !=
      kStatableRules.end()) {
    return finding.programHas;
  }
  if (finding.code == "corrector" && finding.line == gcode::kStartStateLine) {
    return finding.restartGives;
  }
  return "";
}

}  // namespace

void AddStartStateAdvice(CheckReport& report) {
  report.startStateAdvice = {};
  if (report.cuts.empty()) return;
  for (const Finding& finding : report.cuts.front().findings) {
    const std::string words = ClearingWords(finding);
    if (finding.level != FindingLevel::kError || words.empty()) continue;
    const bool everyCut =
        std::all_of(report.cuts.begin(), report.cuts.end(), [&](const CutReport& cut) {
          return std::any_of(cut.findings.begin(), cut.findings.end(),
                             [&](const Finding& other) { return SameCause(finding, other); });
        });
    gcode::ModalState scratch = gcode::DefaultStartState();
    std::string problem;
    if (!everyCut || !ReadStartState(words, scratch, problem)) continue;
    StartStateAdvice& advice = report.startStateAdvice;
    advice.words += (advice.words.empty() ? "" : " ") + words;
    advice.causes.push_back(finding);
  }
}
