#include <optional>
#include <string>

#include "app/frame.h"
#include "app/modes.h"
#include "app/restore_settings.h"
#include "console/terminal.h"
#include "restart_check/run_check.h"
#include "restart_check/safe_cut_policy.h"
#include "restore_state/from_line_screen.h"
#include "restore_state/restore_policy.h"
#include "split/run_split.h"
#include "textfile/file_system.h"

namespace {

// A mode whose plan read fewer lines than the copy meets stops the run,
// keeping the parts written so far.
[[noreturn]] void StopForChangedInput(Console& console, const std::string& option) {
  ShowInputChanged(console);
  terminal::WriteError("ncsplit: " + option +
                       ": the input changed while it was split: the run stopped, the parts"
                       " written so far are kept\n");
  throw RunHalted(kInputChangedExitStatus);
}

// The split with the cuts of `policy`, which plans them beside the copy. An
// input that changes under the run stops it (exit status 1); a part cut at
// the limit for want of a place is listed on the screen (exit status 4).
// `confirm` is what the mode asks of the input once the copy has ended.
template <typename Policy>
int RunPlannedCuts(const CommandLine& commandLine, Policy& policy, const std::string& option,
                   void (Policy::*confirm)() = nullptr) {
  return StartRun(commandLine, [&](Console& console, FileTable& files) {
    try {
      RunSplitWithCuts(console, files, policy);
      if (confirm != nullptr) (policy.*confirm)();
    } catch (const InputChanged&) {
      StopForChangedInput(console, option);
    }
    if (!policy.PartsCutAtTheLimit().empty()) {
      ShowPartsCutAtTheLimit(console, policy.PartsCutAtTheLimit());
      throw RunHalted(kCheckFoundErrorsExitStatus);
    }
  });
}

}  // namespace

// The split with every part cut back to a safe place. A part without one
// is cut at the limit: the screen says which, and the exit status is 4.
int RunSafeCutsMode(const CommandLine& commandLine) {
  WalkSettings settings;
  std::string problem;
  if (!ReadWalkSettings(commandLine.startState, commandLine.clearance, settings, problem)) {
    terminal::WriteError(problem);
    return kUsageErrorExitStatus;
  }
  SafeCutPolicy policy(RealFileSystem(), settings);
  return RunPlannedCuts(commandLine, policy, "--safe-cuts", &SafeCutPolicy::ConfirmInputUnchanged);
}

// The split with every part after the first opening with a header that
// rebuilds the program's state at its cut. A part without a line where that
// can be done is cut at the limit: the screen says which, and the exit
// status is 4.
int RunRestoreStateMode(const CommandLine& commandLine) {
  const std::optional<RestoreSettings> settings = ReadRestoreSettings(commandLine);
  if (!settings) return kUsageErrorExitStatus;
  RestorePolicy policy(RealFileSystem(), settings->walk, settings->clearance);
  return RunPlannedCuts(commandLine, policy, "--restore-state");
}

// The program from a later input line on. A line whose state no header can
// rebuild is refused before any part is written, naming the latest earlier
// line that can be: exit status 2. The closing screen says where it began.
int RunFromLineMode(const CommandLine& commandLine) {
  const std::optional<RestoreSettings> settings = ReadRestoreSettings(commandLine);
  if (!settings) return kUsageErrorExitStatus;
  FromLinePolicy policy(RealFileSystem(), settings->walk, settings->clearance,
                        std::stoull(commandLine.fromLine));
  return StartRun(commandLine, [&policy](Console& console, FileTable& files) {
    try {
      RunSplitWithCuts(console, files, policy);
    } catch (const FromLineRefused& refused) {
      ShowFromLineRefused(console, refused);
      std::string said = "ncsplit: --from " + std::to_string(refused.line) + ": " + refused.why;
      if (refused.earlier != 0) said += "; --from " + std::to_string(refused.earlier) + " can be";
      terminal::WriteError(said + "\n");
      throw RunHalted(kUsageErrorExitStatus);
    }
    ShowStartedFromLine(console, policy.Line());
  });
}

int RunSplitMode(const CommandLine& commandLine) { return StartRun(commandLine, RunSplit); }
