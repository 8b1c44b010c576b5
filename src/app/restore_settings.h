// The start state and the clearance of the restoring header, as the command
// line gives them to --restore-state, --from and --check.
#pragma once

#include <optional>

#include "app/command_line.h"
#include "gcode/exact_decimal.h"
#include "restart_check/restart_walk.h"

// The start state and the clearance of the restoring header, from the
// command line; nothing, with the problem said on standard error, when one
// of them cannot be read.
struct RestoreSettings {
  WalkSettings walk;
  gcode::ExactDecimal clearance;
};

std::optional<RestoreSettings> ReadRestoreSettings(const CommandLine& commandLine);
