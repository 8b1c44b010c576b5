// Where the restart header leaves the tool, against where the program has it
// at the cut. The header ends with N5G00X<x>Y<y>, N6G01Z<z+20>F200 and
// N7Z<z>F100: under G90 it leaves the tool at the last X, Y and Z texts the
// split read, which after a G91 stretch, a drilling cycle or a move in
// machine coordinates are not where the tool is.
#pragma once

#include <string_view>
#include <vector>

#include "gcode/modal_state.h"
#include "gcode/tool_position.h"
#include "restart_check/check_report.h"

// The modes the header's own moves (N4 to N7) run under: the start state,
// then N1D1 and the lead lines 4 and 5 as the header replays them. A mode
// those lines set names input line 4 or 5.
gcode::ModalState HeaderMoveModes(const gcode::ModalState& startState, std::string_view toolBlock,
                                  std::string_view spindleBlock);

struct HeaderPositionCut {
  const gcode::ModalState& program;  // at the cut
  const gcode::AxisPlaces& position;
  const gcode::ModalState& headerModes;
  const HeaderTexts& header;
};

// header-mode, position-unknown and header-position, in that order.
std::vector<Finding> HeaderPositionFindings(const HeaderPositionCut& cut);
