#include "restart_check/run_check.h"

#include <array>
#include <string_view>
#include <thread>

#include "console/run_time_error.h"
#include "gcode/block_reader.h"
#include "gcode/modal_state.h"
#include "restart_check/check_report.h"
#include "restart_check/json_report.h"
#include "restart_check/plan_progress.h"
#include "restart_check/restart_walk.h"
#include "restart_check/split_plan.h"
#include "restart_check/text_report.h"

namespace {

constexpr int kUsageErrorStatus = 2;

// What the run-time errors that a check can meet mean, for the one line on
// standard error.
struct ErrorText {
  int number;
  std::string_view text;
};

constexpr std::array kErrorTexts = {
    ErrorText{error::kIllegalFunctionCall,
              "a line the split cannot take (a lone N, or a \"%\" at its end)"},
    ErrorText{error::kOverflow, "the limit is out of range"},
    ErrorText{error::kFileNotFound, "the input file does not exist"},
    ErrorText{error::kFileAlreadyOpen, "a part would be the input file itself"},
    ErrorText{error::kDeviceFault, "the name is a device that does not exist here"},
    ErrorText{error::kBadFileName, "the file name cannot be used"},
    ErrorText{error::kPathAccessError,
              "access to the file is denied, or it is a directory or pipe"},
    ErrorText{error::kPathNotFound, "the folder of the input does not exist"},
};

std::string_view ErrorTextOf(int number) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.number == number) return entry.text;
  }
  return "the split would stop here";
}

}  // namespace

bool UseColour(bool outputIsTerminal, const char* noColour) {
  return outputIsTerminal && (noColour == nullptr || *noColour == '\0');
}

CheckReport MakeCheckReport(const std::string& fileName, const std::string& limit,
                            const WalkSettings& settings, FileSystem& fileSystem) {
  CheckReport report;
  report.input = fileName;
  report.limit = limit;
  PlanProgress progress;
  std::thread planner([&] { progress.Run(fileName, limit, fileSystem); });
  SplitPlan plan;
  try {
    plan = WalkProgram(fileName, progress, settings, fileSystem, report);
  } catch (...) {
    planner.join();
    // The split's own failure first: it is what the normal run reports.
    progress.RaiseFailure();
    throw;
  }
  planner.join();
  report.parts = std::move(plan.parts);
  CountFindings(report);
  return report;
}

CheckOutcome RunCheck(const CheckOptions& options, FileSystem& fileSystem) {
  CheckOutcome outcome;
  WalkSettings settings;
  if (!options.startState.empty()) {
    gcode::Block block;
    gcode::ReadBlock(options.startState, block);
    if (block.unreadText || block.programLine || block.blockDelete) {
      outcome.exitStatus = kUsageErrorStatus;
      outcome.errors = "ncsplit: --start-state: '" + options.startState +
                       "' is not a list of words such as \"G70 G91\"\n";
      return outcome;
    }
    gcode::ApplyBlock(settings.startState, block, gcode::kStartStateLine);
  }

  CheckReport report;
  try {
    report = MakeCheckReport(options.fileName, options.limit, settings, fileSystem);
  } catch (const RunTimeError& failure) {
    outcome.exitStatus = failure.errorNumber();
    outcome.errors = "ncsplit: --check: error " + std::to_string(failure.errorNumber()) +
                     " at pgm-ctr " + std::to_string(failure.failPosition()) + ": " +
                     std::string(ErrorTextOf(failure.errorNumber())) + " (" + options.fileName +
                     ")\n";
    return outcome;
  }
  outcome.output = options.json ? JsonReport(report) : TextReport(report, options.colour);
  outcome.exitStatus = report.errors > 0 ? kCheckFoundErrorsExitStatus : 0;
  return outcome;
}
