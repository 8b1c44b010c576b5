/*
 * Turns the check's options into one outcome: a report for standard output, or one error line,
 * with an exit status. RunCheck reads the settings, has MakeCheckReport build the report, writes
 * the picture if one is wanted, and only then formats the text. While the report is built, one
 * thread plans the split and the calling thread walks the program against that plan; they meet in
 * a PlanProgress, and the planner is joined on every way out. Failures in the reading, the plan or
 * the picture arrive as exceptions, which RunCheck turns into the error line.
 */
#include "restart_check/run_check.h"

#include <array>
#include <optional>
#include <string_view>
#include <thread>

#include "gcode/block_reader.h"
#include "gcode/modal_state.h"
#include "restart_check/check_fail_places.h"
#include "restart_check/check_report.h"
#include "restart_check/cut_guess.h"
#include "restart_check/json_report.h"
#include "restart_check/picture_file.h"
#include "restart_check/plan_progress.h"
#include "restart_check/restart_walk.h"
#include "restart_check/safe_cut_policy.h"
#include "restart_check/split_plan.h"
#include "restart_check/start_state_advice.h"
#include "restart_check/start_state_words.h"
#include "restart_check/svg_report.h"
#include "restart_check/text_report.h"
#include "run_control/run_time_error.h"

namespace {

constexpr int kUsageErrorStatus = 2;

// What the run-time errors that a check can meet mean, for the one line on
// standard error.
struct ErrorText {
  int number;
  std::string_view text;
};

constexpr std::array kErrorTexts = {
    ErrorText{error::kIllegalFunctionCall, "a line the split cannot take"},
    ErrorText{error::kOverflow, "the limit is out of range"},
    ErrorText{error::kFileNotFound, "the input file does not exist"},
    ErrorText{error::kFileAlreadyOpen, "a part would be the input file itself"},
    ErrorText{error::kDeviceFault, "the name is a device that does not exist here"},
    ErrorText{error::kBadFileName, "the file name cannot be used"},
    ErrorText{error::kPathAccessError,
              "access to the file is denied, or it is a directory or pipe"},
    ErrorText{error::kPathNotFound, "the folder of the input does not exist"},
};

// The same errors where the picture fails, which is no part of the split.
constexpr std::array kPictureErrorTexts = {
    ErrorText{error::kFileAlreadyOpen, "the picture would be the input file itself"},
    ErrorText{error::kPathNotFound, "the folder of the picture does not exist"},
    ErrorText{error::kPathAccessError,
              "access to the picture is denied, or it is a directory or pipe"},
};

// Both ends count. This holds only while the picture's fail places are numbered in one run from
// kPictureOpen to kPictureReplace, with no other place between them.
bool IsPicturePlace(int failPosition) {
  return failPosition >= fail_place::kPictureOpen.value &&
         failPosition <= fail_place::kPictureReplace.value;
}

// For a picture failure its own table is asked first, since one number can mean different things
// there: kPathNotFound is the picture's folder, not the input's. A number that table lacks, such
// as kDeviceFault, falls through to the general texts, and one in neither gets the last line.
std::string_view ErrorTextOf(int number, bool picture) {
  if (picture) {
    for (const ErrorText& entry : kPictureErrorTexts) {
      if (entry.number == number) return entry.text;
    }
  }
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.number == number) return entry.text;
  }
  return "the split would stop here";
}

// A part with no safe line in it is cut where the limit puts it: an error,
// whatever that cut's own findings.
void AddPartsCutAtTheLimit(const std::vector<std::size_t>& parts, CheckReport& report,
                           const std::string& code, const std::string& place) {
  for (const std::size_t part : parts) {
    // Part numbers count from 1 and part n ends at cuts[n - 1]. With 3 cuts, part 3 reads cuts[2]
    // and part 4 is passed over, having no cut after it; 0 would wrap round in the subtraction.
    if (part == 0 || part > report.cuts.size()) continue;
    const CutReport& cut = report.cuts[part - 1];
    report.runFindings.push_back(Finding{FindingLevel::kError, code, cut.afterLine,
                                         "no line of " + report.parts[part - 1].written.name +
                                             " is " + place + ": it is cut where the limit cuts it",
                                         "", ""});
  }
}

// The picture is the one file a check writes. A picture named like the
// input is refused (55) before the input is lost.
void WritePicture(const CheckOptions& options, const CheckReport& report, FileSystem& fileSystem) {
  WritePictureFile(InputNameAsRead(options.fileName), options.svgPath, SvgReport(report),
                   fileSystem);
}

}  // namespace

// The null test must come first, as the next one reads through the pointer. An empty value counts
// as not set.
bool UseColour(bool outputIsTerminal, const char* noColour) {
  return outputIsTerminal && (noColour == nullptr || *noColour == '\0');
}

// An empty text leaves its setting as the caller had it. When the clearance is refused, a start
// state read before it is already in `settings`, so a caller must not use them after false.
bool ReadWalkSettings(const std::string& startState, const std::string& clearance,
                      WalkSettings& settings, std::string& problem) {
  if (!startState.empty() && !ReadStartState(startState, settings.startState, problem)) {
    return false;
  }
  if (!clearance.empty()) {
    if (!gcode::IsNumberText(clearance)) {
      problem = "ncsplit: --clearance: '" + clearance + "' is not a number such as 5. or -2.5\n";
      return false;
    }
    settings.clearance = gcode::NumberValue(clearance);
  }
  return true;
}

// Gives the report only when both the plan and the walk succeed. The cuts come from the walk, the
// parts from the finished plan, and the findings on parts cut at the limit need both.
CheckReport MakeCheckReport(const std::string& fileName, const std::string& limit,
                            const WalkSettings& settings, FileSystem& fileSystem, bool safeCuts,
                            const RestoringPlan* restoring) {
  CheckReport report;
  report.input = fileName;
  report.limit = limit;
  std::optional<SafeCutPolicy> policy;
  if (safeCuts) policy.emplace(fileSystem, settings);
  CutPolicy* cuts = policy ? &*policy : nullptr;
  // A copy, so that `restoring` can be set for this walk alone; the caller's settings stay as
  // given.
  WalkSettings walk = settings;
  if (restoring != nullptr) {
    cuts = restoring->policy;
    walk.restoring = true;
  }
  // The walk reads the file the split reads, whatever blanks or comma the
  // typed name has.
  const std::string inputName = InputNameAsRead(fileName);
  // Without a cut policy the limit alone cuts, and the walk need not wait
  // for the plan's count of the input to know where.
  const std::optional<CutGuess> guess = cuts == nullptr ? GuessCuts(limit) : std::nullopt;
  // The planner's thread works on this object, the policy and the arguments by reference, so it
  // must be joined before any of them goes. Leaving with the thread unjoined would also end the
  // program.
  PlanProgress progress;
  std::thread planner([&] { progress.Run(fileName, limit, fileSystem, cuts); });
  SplitPlan plan;
  try {
    plan = WalkProgram(inputName, progress, walk, fileSystem, report, guess ? &*guess : nullptr);
  } catch (...) {
    // Joined before the failure is asked for, so that the planner has finished and its result is
    // final. If the plan did not fail, RaiseFailure returns and the walk's own exception goes on.
    planner.join();
    // The split's own failure first: it is what the normal run reports.
    progress.RaiseFailure();
    throw;
  }
  planner.join();
  // Must come before the findings below, which take the names of the parts from report.parts.
  report.parts = std::move(plan.parts);
  if (policy) {
    AddPartsCutAtTheLimit(policy->PartsCutAtTheLimit(), report, "no-safe-cut",
                          "a safe place to cut");
  }
  if (restoring != nullptr) {
    AddPartsCutAtTheLimit(restoring->partsCutAtTheLimit(), report, "no-restorable-cut",
                          "one where a header can rebuild the state");
  }
  AddStartStateAdvice(report);
  return report;
}

// Each early return leaves `output` empty, so a caller gets either a report or an error line.
// Refused settings end it before the input is opened.
CheckOutcome RunCheck(const CheckOptions& options, FileSystem& fileSystem) {
  CheckOutcome outcome;
  WalkSettings settings;
  if (!ReadWalkSettings(options.startState, options.clearance, settings, outcome.errors)) {
    outcome.exitStatus = kUsageErrorStatus;
    return outcome;
  }

  settings.keepPath = !options.svgPath.empty();
  CheckReport report;
  try {
    report = MakeCheckReport(options.fileName, options.limit, settings, fileSystem,
                             options.safeCuts, options.restoring);
    // Inside the try and before the report is formatted: when the picture fails, its error line
    // and status stand in place of the report.
    if (!options.svgPath.empty()) WritePicture(options, report, fileSystem);
  } catch (const InputChanged&) {
    outcome.exitStatus = kInputChangedExitStatus;
    outcome.errors =
        "ncsplit: --check: the input changed while it was read (" + options.fileName + ")\n";
    return outcome;
  } catch (const RunTimeError& failure) {
    // The error number doubles as the exit status, so a picture refused with 55 exits with 55.
    outcome.exitStatus = failure.errorNumber();
    // The place decides whose failure it is, not the number, which both files can raise. It picks
    // the text and also the file name shown at the end of the line.
    const bool picture = IsPicturePlace(failure.failPosition());
    const std::string what(ErrorTextOf(failure.errorNumber(), picture));
    outcome.errors = "ncsplit: --check: error " + std::to_string(failure.errorNumber()) +
                     " at pgm-ctr " + std::to_string(failure.failPosition()) + ": " + what + " (" +
                     (picture ? options.svgPath : options.fileName) + ")\n";
    return outcome;
  }
  outcome.output = options.json ? JsonReport(report) : TextReport(report, options.colour);
  // Warnings and notes alone leave the status at 0.
  outcome.exitStatus =
      CountFindings(report, FindingLevel::kError) > 0 ? kCheckFoundErrorsExitStatus : 0;
  return outcome;
}
