// The one judgement of a cut, for the check's report and for the choice of
// --safe-cuts alike: every restart rule, where the header leaves the tool,
// and the look-ahead over the part after the cut that makes notes of the
// findings that part leaves without effect. The jumps and calls across the
// cut are judged apart (the program-flow rule), as they need the whole input.
#pragma once

#include <vector>

#include "gcode/modal_state.h"
#include "gcode/tool_position.h"
#include "restart_check/check_report.h"
#include "restart_check/look_ahead.h"
#include "restart_check/restart_rules.h"

struct CutScene {
  const gcode::ModalState& program;      // at the cut
  const gcode::ToolPosition& position;   // of the program's tool at the cut
  const gcode::ModalState& restart;      // after the whole header
  const gcode::ModalState& headerModes;  // the header's own moves run under
  const NextPartStart& next;
  const LookAhead& lookAhead;
  const HeaderTexts& header;
  double clearance;
  bool partEnded;  // the next part has been followed to its end
};

std::vector<Finding> JudgeCut(const CutScene& cut);
