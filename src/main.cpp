// The program: the process frame around the splitting run.
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/frame.h"
#include "console/terminal.h"
#include "split/run_split.h"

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
  return StartRun(commandLine, RunSplit);
}
