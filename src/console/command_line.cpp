/*
 * Sorts the arguments in one pass from left to right into options and operands, and holds the
 * texts for usage, version and help. The first argument that decides the outcome ends the pass, so
 * what follows it is never looked at. Nothing is printed here: a wrong command line comes back as
 * an action with its problem text, which has no line end, unlike the other texts.
 */
#include "console/command_line.h"

#include <algorithm>
#include <string>

#include "console/release.h"

namespace {

// A typed line holds at most this many characters.
constexpr std::size_t kMaxTypedLength = 255;
constexpr std::size_t kMaxOperands = 2;

// An empty operand passes, since all_of holds for an empty range. Letters outside ASCII fail:
// their UTF-8 bytes are all 128 or more.
bool CanBeTyped(std::string_view operand) {
  return operand.size() <= kMaxTypedLength &&
         std::all_of(operand.begin(), operand.end(), [](char c) {
           const auto code = static_cast<unsigned char>(c);
           return code >= 32 && code <= 126;
         });
}

CommandLine UsageError(std::string problem) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.problem = std::move(problem);
  return result;
}

}  // namespace

// Order matters: "a b --help" gives the help, but "a b c --help" is a usage error, because the
// third operand is met first.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine result;
  bool optionsEnded = false;
  for (const std::string_view argument : arguments) {
    // The size test keeps front() off an empty argument and lets a lone "-" through as an operand.
    if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      // Only the first "--" is dropped; with "-- -- 5" the operands are "--" and "5".
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      if (argument == "--help") {
        result.action = CommandLine::Action::kShowHelp;
        return result;
      }
      if (argument == "--version") {
        result.action = CommandLine::Action::kShowVersion;
        return result;
      }
      return UsageError("ncsplit: unknown option '" + std::string(argument) + "'");
    }
    // Tested before adding, so two operands fit and a third is refused whatever it holds.
    if (result.typedAhead.size() == kMaxOperands) {
      return UsageError("ncsplit: too many arguments: '" + std::string(argument) + "'");
    }
    if (!CanBeTyped(argument)) {
      return UsageError(
          "ncsplit: an argument can hold only up to 255 characters with codes 32 to 126,"
          " as typed at the prompts");
    }
    // The operands keep their order, as the first one has to meet the first prompt.
    result.typedAhead.emplace_back(argument);
  }
  return result;
}

std::string UsageText() {
  return "Usage: ncsplit [FILE [LIMIT]]\n"
         "Try 'ncsplit --help' for more information.\n";
}

std::string VersionText() { return "ncsplit " + std::string(kReleaseVersion) + "\n"; }

// The exit statuses and the smallest terminal size repeat constants of the process frame, such as
// kScreenTooSmallExitStatus, so a change there must be made here too.
std::string HelpText() {
  return "Usage: ncsplit [FILE [LIMIT]]\n"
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
         "  5 to 76  the number of the run-time error shown on the screen\n"
         "  130      the run was broken off with Ctrl-C\n"
         "  128+N    the run was ended by signal N (SIGHUP, SIGQUIT, SIGTERM)\n";
}
