// The program: the process frame around the splitting run.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/frame.h"
#include "console/terminal.h"
#include "restart_check/run_check.h"
#include "restart_check/safe_cut_policy.h"
#include "restore_state/from_line_screen.h"
#include "restore_state/restore_policy.h"
#include "split/run_split.h"
#include "textfile/file_system.h"

namespace {

// The start state and the clearance of the restoring header, from the
// command line; nothing, with the problem said on standard error, when one
// of them cannot be read.
struct RestoreSettings {
  WalkSettings walk;
  gcode::ExactDecimal clearance;
};

std::optional<RestoreSettings> ReadRestoreSettings(const CommandLine& commandLine) {
  RestoreSettings settings;
  std::string problem;
  if (!ReadWalkSettings(commandLine.startState, commandLine.clearance, settings.walk, problem)) {
    terminal::WriteError(problem);
    return std::nullopt;
  }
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

// The restart check writes its report and nothing else; colour only for a
// terminal, and never when NO_COLOR is set to anything.
int RunCheckCommand(const CommandLine& commandLine) {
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

// The split with every part cut back to a safe place. A part without one
// is cut at the limit: the screen says which, and the exit status is 4.
int RunSafeCuts(const CommandLine& commandLine) {
  WalkSettings settings;
  std::string problem;
  if (!ReadWalkSettings(commandLine.startState, commandLine.clearance, settings, problem)) {
    terminal::WriteError(problem);
    return kUsageErrorExitStatus;
  }
  SafeCutPolicy policy(RealFileSystem(), settings);
  return StartRun(commandLine, [&policy](Console& console, FileTable& files) {
    try {
      RunSplitWithCuts(console, files, policy);
      policy.ConfirmInputUnchanged();
    } catch (const InputChanged&) {
      ShowInputChanged(console);
      terminal::WriteError(
          "ncsplit: --safe-cuts: the input changed while it was split: the run stopped, the parts"
          " written so far are kept\n");
      throw RunHalted(kInputChangedExitStatus);
    }
    if (!policy.PartsCutAtTheLimit().empty()) {
      ShowPartsCutAtTheLimit(console, policy.PartsCutAtTheLimit());
      throw RunHalted(kCheckFoundErrorsExitStatus);
    }
  });
}

// The split with every part after the first opening with a header that
// rebuilds the program's state at its cut. A part without a line where that
// can be done is cut at the limit: the screen says which, and the exit
// status is 4.
int RunRestoreState(const CommandLine& commandLine) {
  const std::optional<RestoreSettings> settings = ReadRestoreSettings(commandLine);
  if (!settings) return kUsageErrorExitStatus;
  RestorePolicy policy(RealFileSystem(), settings->walk, settings->clearance);
  return StartRun(commandLine, [&policy](Console& console, FileTable& files) {
    RunSplitWithCuts(console, files, policy);
    if (!policy.PartsCutAtTheLimit().empty()) {
      ShowPartsCutAtTheLimit(console, policy.PartsCutAtTheLimit());
      throw RunHalted(kCheckFoundErrorsExitStatus);
    }
  });
}

// The program from a later input line on. A line whose state no header can
// rebuild is refused before any part is written, naming the latest earlier
// line that can be: exit status 2. The closing screen says where it began.
int RunFromLine(const CommandLine& commandLine) {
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

}  // namespace

int main(int argc, char** argv) {
  terminal::EnsureStandardStreamsOpen();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine commandLine = ParseCommandLine(arguments);
  switch (commandLine.action) {
    case CommandLine::Action::kShowHelp:
      terminal::WriteOutput(HelpText());
      return 0;
    case CommandLine::Action::kShowVersion:
      terminal::WriteOutput(VersionText());
      return 0;
    case CommandLine::Action::kUsageError:
      terminal::WriteError(commandLine.problem + "\n" + UsageText());
      return kUsageErrorExitStatus;
    case CommandLine::Action::kRun:
      break;
  }
  if (commandLine.check) return RunCheckCommand(commandLine);
  if (commandLine.safeCuts) return RunSafeCuts(commandLine);
  if (commandLine.restoreState) return RunRestoreState(commandLine);
  if (!commandLine.fromLine.empty()) return RunFromLine(commandLine);
  return StartRun(commandLine, RunSplit);
}
