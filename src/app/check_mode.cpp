#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/modes.h"
#include "app/restore_settings.h"
#include "console/terminal.h"
#include "restart_check/run_check.h"
#include "restore_state/restore_policy.h"
#include "textfile/file_system.h"

// The restart check writes its report and nothing else; colour only for a
// terminal, and never when NO_COLOR is set to anything.
int RunCheckMode(const CommandLine& commandLine) {
  CheckOptions options;
  options.fileName = commandLine.typedAhead[0];
  options.limit = commandLine.typedAhead[1];
  options.json = commandLine.json;
  options.startState = commandLine.startState;
  options.safeCuts = commandLine.safeCuts;
  options.clearance = commandLine.clearance;
  options.svgPath = commandLine.svgPath;
  // --check --restore-state plans the cuts and headers of the restoring run.
  std::optional<RestorePolicy> restore;
  std::optional<RestoringPlan> restoring;
  if (commandLine.restoreState) {
    const std::optional<RestoreSettings> settings = ReadRestoreSettings(commandLine);
    if (!settings) return kUsageErrorExitStatus;
    restore.emplace(RealFileSystem(), settings->walk, settings->clearance);
    restoring.emplace(RestoringPlan{&*restore, [&restore]() -> const std::vector<std::size_t>& {
                                      return restore->PartsCutAtTheLimit();
                                    }});
    options.restoring = &*restoring;
  }
  options.colour = UseColour(terminal::OutputIsTerminal(), std::getenv("NO_COLOR"));
  try {
    const CheckOutcome outcome = RunCheck(options, RealFileSystem());
    // A report lost on the way (a full disk) must not pass for a check with
    // no errors, nor leave a script reading half of it.
    if (const int failure = terminal::WriteOutputCheckingFailure(outcome.output)) {
      terminal::WriteError(std::string("ncsplit: --check: cannot write the report: ") +
                           std::strerror(failure) + "\n");
      return kCheckReportLostExitStatus;
    }
    terminal::WriteError(outcome.errors);
    return outcome.exitStatus;
  } catch (const RunHalted& halt) {
    return halt.exitStatus();
  } catch (...) {
    terminal::WriteError("ncsplit: --check: the check could not be completed\n");
    return error::kDeviceIoError;
  }
}
