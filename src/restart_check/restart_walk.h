// The walk over the program that the restart check makes once the split is
// planned: every line is read as the split reads it, its words follow the
// modal state, and at every cut of the plan that state is compared with the
// one the next part's header gives.
#pragma once

#include <string>

#include "gcode/modal_state.h"
#include "restart_check/check_report.h"
#include "restart_check/split_plan.h"

class FileSystem;
class PlanProgress;
struct CutGuess;

struct WalkSettings {
  // What the control has in force when a part after the first begins.
  gcode::ModalState startState = gcode::DefaultStartState();
  // Above this height, in program units, the tool is clear of the stock.
  double clearance = 0;
  // Keep the moves of the program in the report, for its picture.
  bool keepPath = false;
  // The parts open with the header that rebuilds the state at each cut
  // (--restore-state): the cuts report it instead of findings.
  bool restoring = false;
};

// The lines of the fixed header, and of the one that rebuilds the state.
inline constexpr std::size_t kFixedHeaderLines = 9;
inline constexpr std::size_t kRestoringHeaderLines = 14;

// The state the header text of a part produces over the state the part
// begins in: the start state, and what the previous part leaves on the
// machine at `cut` (gcode::PartStartState).
gcode::ModalState RestartState(const gcode::ModalState& startState, const gcode::ModalState& cut,
                               std::string_view header);

// The X, Y, Z and approach-height texts of a header, as written in it.
HeaderTexts HeaderTextsOf(std::string_view header);

// Fills report.cuts and report.runFindings for the plan of the split of
// `fileName` that `progress` is making, reading the input through
// `fileSystem`, and gives that plan once made. With a `guess` of the plan's
// cuts (when no cut policy cuts), the walk starts at once instead of when
// the plan has counted the input, and walks again without it if the plan
// cut elsewhere: the report is the same either way. Memory: one state at
// the cut under way, and with a guess one for each cut the plan has not
// reached yet. Raises the run-time errors of reading the input, the plan's
// failure, or PlanFailed when the plan failed before the walk ended.
SplitPlan WalkProgram(const std::string& fileName, PlanProgress& progress,
                      const WalkSettings& settings, FileSystem& fileSystem, CheckReport& report,
                      const CutGuess* guess = nullptr);
