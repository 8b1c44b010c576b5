/*
 * Turns the arguments into one CommandLine value and builds the usage, version and help texts.
 * ParseCommandLine goes through the arguments once from left to right, offers each option to
 * TakeCheckOption and collects the operands. Only after that walk does CheckedForCheck judge which
 * options go together, so options may stand in any order, before or after the operands. A mistake
 * comes back as an ordinary result with action kUsageError and its message; printing is left to
 * the caller.
 */
#include "app/command_line.h"

#include <algorithm>
#include <string>

#include "console/release.h"

namespace {

// A typed line holds at most this many characters.
constexpr std::size_t kMaxTypedLength = 255;
// Both the most operands the parser accepts and the exact number --check demands.
constexpr std::size_t kMaxOperands = 2;

// An empty operand passes, because all_of holds for an empty range.
bool CanBeTyped(std::string_view operand) {
  return operand.size() <= kMaxTypedLength &&
         std::all_of(operand.begin(), operand.end(), [](char c) {
           // The cast gives a byte such as 0xE9 the code 233 whether plain char is signed or not,
           // so the upper bound refuses it on every platform.
           const auto code = static_cast<unsigned char>(c);
           return code >= 32 && code <= 126;
         });
}

// Starts from a fresh CommandLine, so options and operands taken before the mistake are dropped
// and the caller gets only the action and the message.
CommandLine UsageError(std::string problem) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.problem = std::move(problem);
  return result;
}

// The options of the restart check; gives false for any other argument.
// `value` is the argument after this one, taken when the option needs it.
bool TakeCheckOption(std::string_view argument, const std::string_view* value, bool& valueUsed,
                     CommandLine& result) {
  // The options that take a value, given as the next argument or after "=".
  const struct {
    // Each row pairs an option with a pointer to the member it fills, so one loop serves them all
    // and a further option with a value needs only a row here.
    std::string_view name;
    std::string CommandLine::*field;
    std::string_view missing;
    bool emptyIsMissing;  // an empty value would pass for none given
  } valued[] = {
      {"--start-state", &CommandLine::startState,
       "ncsplit: --start-state needs its words, such as \"G70 G91\"", false},
      {"--clearance", &CommandLine::clearance, "ncsplit: --clearance needs a height, such as 5.",
       false},
      {"--svg", &CommandLine::svgPath, "ncsplit: --svg needs the name of the picture to write",
       true},
      {"--from", &CommandLine::fromLine, "ncsplit: --from needs the input line to start at", true},
  };
  // The options that are on or off.
  const struct {
    std::string_view name;
    bool CommandLine::*field;
  } flags[] = {
      {"--check", &CommandLine::check},
      {"--json", &CommandLine::json},
      {"--safe-cuts", &CommandLine::safeCuts},
      {"--restore-state", &CommandLine::restoreState},
  };
  // Flags must match as a whole: "--json=1" fits no row in either table and ends up reported as an
  // unknown option. Giving a flag twice changes nothing.
  for (const auto& flag : flags) {
    if (argument != flag.name) continue;
    result.*flag.field = true;
    return true;
  }
  for (const auto& option : valued) {
    // For --svg the first six characters are compared with "--svg=". A longer word such as
    // "--svgs" passes neither this test nor the exact one below, and substr simply gives less when
    // the argument is shorter.
    const bool joined =
        argument.substr(0, option.name.size() + 1) == std::string(option.name) + "=";
    if (!joined && argument != option.name) continue;
    // No next argument exists when the option stands last. The result is still true, since the
    // option was recognised; the caller sees the mistake in result.action.
    if (!joined && value == nullptr) {
      result = UsageError(std::string(option.missing));
      return true;
    }
    // The next argument is taken whatever it begins with, so "--clearance -5" gives the value
    // "-5". For "--svg=" the substr starts exactly at the end, which is allowed and gives an empty
    // value.
    const std::string_view given = joined ? argument.substr(option.name.size() + 1) : *value;
    // Tells the caller to step over the next argument; a value joined with "=" uses up no further
    // one.
    valueUsed = !joined;
    if (given.empty() && option.emptyIsMissing) {
      result = UsageError(std::string(option.missing));
      return true;
    }
    // Copies the text, so the result does not depend on the argument's storage. When an option is
    // repeated the last value wins.
    result.*option.field = std::string(given);
    return true;
  }
  return false;
}

// The check needs its file and limit; its options mean nothing without it.
CommandLine CheckedForCheck(CommandLine result) {
  if (result.action != CommandLine::Action::kRun) return result;
  // The tests run in a fixed order and the first one that fails supplies the only message.
  if (!result.check && result.json) return UsageError("ncsplit: --json goes only with --check");
  if (!result.check && !result.svgPath.empty()) {
    return UsageError("ncsplit: --svg goes only with --check");
  }
  // A longer name would be cut to the 255 bytes a file name holds, and the
  // picture written over another file.
  if (result.svgPath.size() > kMaxTypedLength) {
    return UsageError("ncsplit: --svg: the name is " + std::to_string(result.svgPath.size()) +
                      " bytes long; a file name holds at most 255");
  }
  if (result.safeCuts && result.restoreState) {
    return UsageError("ncsplit: --safe-cuts and --restore-state cut in different places: give one");
  }
  if (!result.fromLine.empty()) {
    // Eighteen digits at most keep the number below 10^18, well inside 64 bits, so stoull cannot
    // throw for overflow here or when RunFromLineMode converts the same text again.
    const bool digits =
        result.fromLine.size() <= 18 && std::all_of(result.fromLine.begin(), result.fromLine.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
    // The digit test must come first: it keeps stoull from throwing on text such as "abc". "0" and
    // "000" are refused too, as input lines count from 1.
    if (!digits || std::stoull(result.fromLine) == 0) {
      return UsageError("ncsplit: --from: '" + result.fromLine +
                        "' is not an input line (1, 2, ...)");
    }
    if (result.check || result.safeCuts || result.restoreState) {
      return UsageError(
          "ncsplit: --from goes with neither --check, --safe-cuts nor --restore-state");
    }
  }
  // True for the two modes that write a rebuilding header; both take --start-state and
  // --clearance.
  const bool restores = result.restoreState || !result.fromLine.empty();
  if (!result.check && !result.safeCuts && !restores && !result.startState.empty()) {
    return UsageError(
        "ncsplit: --start-state goes only with --check, --safe-cuts, --restore-state or --from");
  }
  // --check alone does not admit a height: "--check --clearance 5" is refused, while "--check
  // --safe-cuts --clearance 5" passes.
  if (!result.safeCuts && !restores && !result.clearance.empty()) {
    return UsageError("ncsplit: --clearance goes only with --safe-cuts, --restore-state or --from");
  }
  // The parser has already refused a third operand, so this catches none or one. RunCheckMode
  // reads typedAhead[0] and typedAhead[1] without a test of its own and relies on it.
  if (result.check && result.typedAhead.size() != kMaxOperands) {
    return UsageError("ncsplit: --check needs a FILE and a LIMIT");
  }
  return result;
}

// The forms of the command line, as the usage and the help begin.
constexpr std::string_view kUsageLines =
    "Usage: ncsplit [FILE [LIMIT]]\n"
    "       ncsplit --safe-cuts [--clearance Z] [--start-state WORDS] [FILE [LIMIT]]\n"
    "       ncsplit --restore-state [--clearance Z] [--start-state WORDS] [FILE [LIMIT]]\n"
    "       ncsplit --from LINE [--clearance Z] [--start-state WORDS] [FILE [LIMIT]]\n"
    "       ncsplit --check [--json] [--svg FILE.svg] [--safe-cuts [--clearance Z]]\n"
    "               [--restore-state] [--start-state WORDS] FILE LIMIT\n";

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The length test leaves "-" and an empty argument as operands. Once "--" has been seen,
    // everything is an operand, a second "--" included.
    if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      // Returns at once, so later arguments are not read and CheckedForCheck is skipped: "--json
      // --help" shows the help. A mistake further left has already returned, so "--bogus --help"
      // is a usage error.
      if (argument == "--help") {
        result.action = CommandLine::Action::kShowHelp;
        return result;
      }
      if (argument == "--version") {
        result.action = CommandLine::Action::kShowVersion;
        return result;
      }
      bool valueUsed = false;
      // Null for the last argument, which is how TakeCheckOption learns that no value can follow.
      const std::string_view* value = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
      if (TakeCheckOption(argument, value, valueUsed, result)) {
        // An option that was recognised but misused also comes back as true, so the action has to
        // be looked at before going on.
        if (result.action == CommandLine::Action::kUsageError) return result;
        if (valueUsed) ++i;
        continue;
      }
      return UsageError("ncsplit: unknown option '" + std::string(argument) + "'");
    }
    // Counted before the characters are checked, so a third operand is reported as one too many
    // whatever it holds.
    if (result.typedAhead.size() == kMaxOperands) {
      return UsageError("ncsplit: too many arguments: '" + std::string(argument) + "'");
    }
    if (!CanBeTyped(argument)) {
      return UsageError(
          "ncsplit: an argument can hold only up to 255 characters with codes 32 to 126,"
          " as typed at the prompts");
    }
    result.typedAhead.emplace_back(argument);
  }
  // Rules between options can be judged only now, when all of them are known.
  return CheckedForCheck(std::move(result));
}

std::string UsageText() {
  return std::string(kUsageLines) + "Try 'ncsplit --help' for more information.\n";
}

std::string VersionText() { return "ncsplit " + std::string(kReleaseVersion) + "\n"; }

// Shares its first lines with UsageText, so the two cannot disagree on the forms. The exit
// statuses, defaults and limits further down are plain text and must be changed by hand along with
// the code they describe.
std::string HelpText() {
  return std::string(kUsageLines) +
         "Cuts an NC part program into the numbered parts NUM_____.1--, NUM_____.2--, ...\n"
         "in the current folder, for a NUM-750 control to load one after another.\n"
         "\n"
         "The program asks for the input FILE and then for the LIMIT, the largest\n"
         "number of lines per part. Arguments are typed ahead into those prompts, each\n"
         "followed by Enter, exactly as if typed there. Use -- before a FILE or LIMIT\n"
         "that begins with '-'.\n"
         "\n"
         "When standard input is not a terminal its bytes are the keys: CR, LF and\n"
         "CR LF each end an entry, and after the input's end every entry ends at once.\n"
         "When standard output is not a terminal, the final screen is printed as 25\n"
         "lines of UTF-8 text when the program ends.\n"
         "\n"
         "  --check    write no part: plan the split of FILE at LIMIT as it would run,\n"
         "             and report each cut where the restart of the next part runs\n"
         "             under another state than the program (exit status 4 if any\n"
         "             is an error)\n"
         "  --json     with --check: the report as one JSON document\n"
         "  --svg FILE.svg\n"
         "             with --check: also write a picture of the path seen from\n"
         "             above with each cut marked in the colour of its worst finding\n"
         "  --safe-cuts\n"
         "             cut each part at the latest line, at or before the limit's\n"
         "             cut, where the restart is safe and the tool is clear above\n"
         "             the stock after a rapid (exit status 4 if a part has none:\n"
         "             it is cut at the limit); with --check: plan those cuts\n"
         "  --restore-state\n"
         "             open every part after the first with a header that rebuilds\n"
         "             the program's state at its cut (tool, corrector, spindle,\n"
         "             coolant, units, plane, offset, feed, modes) and brings the\n"
         "             tool back from above; a cut where that cannot be done without\n"
         "             cutting goes back to the latest line of its part where it can\n"
         "             (exit status 4 if a part has none: it is cut at the limit)\n"
         "  --from LINE\n"
         "             write the program from input line LINE on, its first part\n"
         "             opening with the header that rebuilds the state the program\n"
         "             has before that line, as --restore-state writes it (after a\n"
         "             broken tool or a power cut); a LINE where that cannot be done\n"
         "             is refused, naming the latest earlier line that can be\n"
         "  --clearance Z\n"
         "             with --safe-cuts: the height above which the tool is clear\n"
         "             (default 0, the usual top of stock); with --restore-state and\n"
         "             --from: the lowest height the restart comes in at (never\n"
         "             below the highest Z the program has reached)\n"
         "  --start-state WORDS\n"
         "             with --check, --safe-cuts, --restore-state or --from: what\n"
         "             the control has in force when a part begins, over the\n"
         "             default G90 G17 G40 G80 G94 G71,\n"
         "             spindle stopped (M05), coolant off (M09), no offset,\n"
         "             no corrector (D1: corrector 1 in force)\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0        the input was split\n"
         "  1        the terminal is smaller than 40 columns or 25 rows, or a start-up\n"
         "           check failed (its message is on the screen), or the final screen\n"
         "           could not be written to standard output (the parts are complete)\n"
         "  2        a wrong command line (nothing was done)\n"
         "  3        the input needs more than 999 parts; parts 1 to 999 are written\n"
         "  4        --check found at least one error-level finding, or --safe-cuts\n"
         "           or --restore-state found a part without a place to cut (all\n"
         "           parts written)\n"
         "  5 to 76  the number of the run-time error shown on the screen\n"
         "  130      the run was broken off with Ctrl-C\n"
         "  128+N    the run was ended by signal N (SIGHUP, SIGQUIT, SIGTERM)\n";
}
