// ncsplit --check: plans the split as the normal run would, writes no file,
// and reports which cuts the restart header cannot resume safely.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "restart_check/check_report.h"
#include "restart_check/restart_walk.h"

class CutPolicy;
class FileSystem;

// The cuts of --restore-state, planned by its policy, and the parts it cut
// at the limit once the plan is made.
struct RestoringPlan {
  CutPolicy* policy;
  std::function<const std::vector<std::size_t>&()> partsCutAtTheLimit;
};

struct CheckOptions {
  std::string fileName;
  std::string limit;
  bool json = false;
  bool colour = false;
  // Words of the state a control starts a part in, over the default G90,
  // G17, G40, G80, G94, G71, M05, M09; empty for the default.
  std::string startState;
  // --safe-cuts: the plan of the cuts the option makes, above `clearance`
  // (a number text; empty for 0).
  bool safeCuts = false;
  std::string clearance;
  // --svg: the file the picture of the cuts is written to; empty for none.
  std::string svgPath;
  // --restore-state: the plan of its cuts and headers; null for none.
  const RestoringPlan* restoring = nullptr;
};

// Colour for a terminal only, and never when NO_COLOR is set to a
// non-empty value (noColour is its value, or null when it is not set).
bool UseColour(bool outputIsTerminal, const char* noColour);

// The exit status of a check that found at least one error-level finding.
inline constexpr int kCheckFoundErrorsExitStatus = 4;
// The exit status of a check whose report could not be written.
inline constexpr int kCheckReportLostExitStatus = 1;

struct CheckOutcome {
  int exitStatus = 0;  // 0, 4, 2 for start-state words that cannot be read, or
                       // the run-time error number where the split would fail
  std::string output;  // the report, for standard output
  std::string errors;  // one line for standard error when no report is made
};

// The settings of the words of --start-state and the text of --clearance
// (either may be empty); false, with `problem` set to one line for standard
// error, when one of them cannot be read.
bool ReadWalkSettings(const std::string& startState, const std::string& clearance,
                      WalkSettings& settings, std::string& problem);

// The report of the check of `fileName` split at `limit`, read through
// `fileSystem`, with the cuts of --safe-cuts when `safeCuts`. Raises the
// run-time error where the split would fail.
CheckReport MakeCheckReport(const std::string& fileName, const std::string& limit,
                            const WalkSettings& settings, FileSystem& fileSystem,
                            bool safeCuts = false, const RestoringPlan* restoring = nullptr);

// Runs the check through `fileSystem` (the real one in the program). A break
// or termination request ends it with RunHalted, as it ends the split.
CheckOutcome RunCheck(const CheckOptions& options, FileSystem& fileSystem);
