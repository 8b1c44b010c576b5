// What the screen says of a run from a later line.
#pragma once

#include <cstdint>

#include "restore_state/restore_policy.h"

class Console;

// Under the closing message: the line the parts begin at.
void ShowStartedFromLine(Console& console, std::uint64_t line);

// Below the dialogue: why the run did not start, and the line it could.
void ShowFromLineRefused(Console& console, const FromLineRefused& refused);
