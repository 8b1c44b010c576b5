// The command line: ncsplit [--safe-cuts | --restore-state] [--clearance Z]
// [FILE [LIMIT]], ncsplit --check [--json] [--safe-cuts ...] [--start-state
// WORDS] FILE LIMIT, or --help, or --version.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
  enum class Action {
    kRun,          // the dialogue, with typedAhead entered first
    kShowHelp,     // HelpText() on standard output, exit status 0
    kShowVersion,  // VersionText() on standard output, exit status 0
    kUsageError,   // problem and UsageText() on standard error, exit status 2
  };
  Action action = Action::kRun;
  // FILE and LIMIT as given, in order: each is typed ahead, followed by
  // Enter, before the first key is read.
  std::vector<std::string> typedAhead;
  // For kUsageError: one line saying what is wrong, without a line end.
  std::string problem;
  // --check: FILE and LIMIT are checked for a safe restart of every part
  // instead of split; --json and --start-state only go with it.
  bool check = false;
  bool json = false;
  std::string startState;  // the words given to --start-state
  // --safe-cuts: every part cut back to a place where it restarts safely
  // (with --check: the plan of those cuts); --clearance only goes with it.
  bool safeCuts = false;
  // --restore-state: every part after the first opens with a header that
  // rebuilds the program's state at its cut.
  bool restoreState = false;
  // --from LINE: the program from input line LINE on, its first part opening
  // with a header that rebuilds the state before that line.
  std::string fromLine;
  std::string clearance;  // the height given to --clearance
  std::string svgPath;    // --svg FILE, with --check: the picture of the cuts
};

inline constexpr int kUsageErrorExitStatus = 2;

// Takes the arguments after the program name. An argument beginning with
// "-" is an option ("-" alone is a file name); after "--" every argument is
// FILE or LIMIT. --help and --version win over anything after them. A FILE or
// LIMIT holding a character that cannot be typed (codes 32 to 126 only), or
// longer than the 255 characters a typed line holds, is refused: typed
// ahead, it would be cut short or lose characters without a sign.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The texts, each ending with a line end.
std::string HelpText();
std::string VersionText();
std::string UsageText();
