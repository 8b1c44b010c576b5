// The front door: reads the command line, answers --help and --version, and
// hands the run to the mode it asks for.
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/modes.h"
#include "console/terminal.h"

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
  // The first mode the command line asks for; the split when none does.
  const struct {
    bool asked;
    int (*run)(const CommandLine&);
  } modes[] = {
      {commandLine.check, RunCheckMode},
      {commandLine.safeCuts, RunSafeCutsMode},
      {commandLine.restoreState, RunRestoreStateMode},
      {!commandLine.fromLine.empty(), RunFromLineMode},
  };
  for (const auto& mode : modes) {
    if (mode.asked) return mode.run(commandLine);
  }
  return RunSplitMode(commandLine);
}
