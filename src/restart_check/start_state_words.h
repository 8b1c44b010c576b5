// The words of --start-state: the G and M codes a control has in force when
// a program starts. Only a code the walk models and that is a state can be
// one; anything else is refused with a line that says why, so that a start
// state is never taken for more than the check makes of it.
#pragma once

#include <string>
#include <string_view>

#include "gcode/modal_state.h"

// Applies `words` over `state`. False, with `problem` set to one line for
// standard error, when one of them cannot be a start state.
bool ReadStartState(std::string_view words, gcode::ModalState& state, std::string& problem);
