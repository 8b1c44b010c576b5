/*
 * Turns the start state and clearance texts of a command line into one settings value, stopping
 * with a message at the first text that cannot be read.
 */
#include "app/restore_settings.h"

#include <string>

#include "console/terminal.h"
#include "restart_check/run_check.h"

std::optional<RestoreSettings> ReadRestoreSettings(const CommandLine& commandLine) {
  RestoreSettings settings;
  std::string problem;
  if (!ReadWalkSettings(commandLine.startState, commandLine.clearance, settings.walk, problem)) {
    terminal::WriteError(problem);
    return std::nullopt;
  }
  // The same clearance text ReadWalkSettings has taken is read again as an exact decimal; an empty
  // one counts as 0.
  const std::optional<gcode::ExactDecimal> clearance =
      gcode::ExactDecimal::FromText(commandLine.clearance.empty() ? "0" : commandLine.clearance);
  if (!clearance) {
    terminal::WriteError("ncsplit: --clearance: '" + commandLine.clearance +
                         "' has more than nine decimals or is too large\n");
    return std::nullopt;
  }
  settings.clearance = *clearance;
  return settings;
}
