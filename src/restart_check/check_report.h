// The report of a restart check: the parts of the split, what each cut's
// restart header leaves unlike the program, and what the run as a whole
// does to the program. The text and the JSON writers print this one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "restart_check/split_plan.h"

// A note is a difference the next part makes moot before it matters: shown,
// never counted with the warnings and errors.
enum class FindingLevel { kWarning, kError, kNote };

// The line of a finding that no line of the program caused.
inline constexpr std::uint64_t kNoLine = 0;

struct Finding {
  FindingLevel level = FindingLevel::kError;
  std::string code;              // "incremental", "tool", ...
  std::uint64_t line = kNoLine;  // the input line that set the state
  std::string message;           // what is wrong, in a sentence
  std::string programHas;        // the state in the program at the cut
  std::string restartGives;      // the state the restart produces instead
};

// The texts the restart header carries, exactly as it will be written.
struct HeaderTexts {
  std::string x, y, z, approachZ;
};

struct CutReport {
  std::size_t afterPart = 0;    // 1-based: the cut closes this part
  std::uint64_t afterLine = 0;  // the input line the cut follows
  HeaderTexts header;
  // With --restore-state: the lines of the header after START and the
  // program number.
  std::vector<std::string> restoredHeader;
  std::vector<Finding> findings;
  // Where the tool is in X and Y at the cut, as far as the program says:
  // nowhere before its first absolute X and Y (placeKnown false), and in
  // inches under G70.
  double x = 0, y = 0;
  bool placeKnown = true;
  bool inch = false;
};

// One move of the tool seen from above, for the picture of the cuts.
struct PathMove {
  enum class Kind { kRapid, kFeed, kClockwiseArc, kCounterClockwiseArc };
  Kind kind;
  double fromX, fromY, toX, toY;
  double centreX = 0, centreY = 0;  // of an arc
  bool inch = false;                // in inches (G70), else in millimetres
};

// Errors that stand at every cut for one cause each, a state --start-state
// can give: the finding of each at the first cut, and the words that give
// them all ("G54", "G70 G54"); empty when there are none.
struct StartStateAdvice {
  std::vector<Finding> causes;
  std::string words;
};

struct CheckReport {
  std::string input;
  std::string limit;
  std::vector<PlannedPart> parts;
  std::vector<CutReport> cuts;
  std::vector<Finding> runFindings;
  StartStateAdvice startStateAdvice;
  // The moves of the program, kept only when a picture is asked for, and
  // then at most kMaxPathMoves of them (pathShortened after that).
  std::vector<PathMove> path;
  bool pathShortened = false;
};

inline constexpr std::size_t kMaxPathMoves = 500000;

// How many findings of `level` the cuts and the run have together.
int CountFindings(const CheckReport& report, FindingLevel level);
