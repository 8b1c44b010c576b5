// The plan of a split: the parts the normal run would write, found by the
// normal run itself over file services that write nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "restart_check/recording_file_system.h"

class CutPolicy;
class FileSystem;

struct PlannedPart {
  RecordedPart written;                    // name, bytes, lines, first lines
  std::uint64_t firstLine = 0;             // input lines it holds, 1-based; none when
  std::uint64_t lastLine = 0;              //   firstLine > lastLine
  std::optional<std::int64_t> firstBlock;  // N numbers its renumbered lines get
  std::optional<std::int64_t> lastBlock;
  bool hasHeader = false;   // every part but the first
  bool hasTrailer = false;  // every part that was closed full
};

struct SplitPlan {
  std::vector<PlannedPart> parts;
  std::uint64_t inputLines = 0;  // lines the parts hold together
  // The run would need part 1000; parts 1 to 999 are the plan.
  bool partLimitReached = false;
};

// Called each time a part after the first is opened, with the part before
// (now complete, trailer included), its index and the last input line it
// holds, as the split counts its lines.
using PartPlanned =
    std::function<void(const RecordedPart& part, std::size_t index, std::uint64_t lastLine)>;

// Runs the split of `fileName` with `limit` typed at the prompts, as the
// normal run does, reading through `fileSystem` and writing nothing; with
// `cutPolicy`, cutting where it asks as well. The input lines of each part
// are the lines the split copied into it, counted as it copies them (a line
// may hold a CR, after an LF, so a part's line ends do not tell them).
// Raises the run's RunTimeError where the normal run would fail, and
// RunHalted(130) on a break.
SplitPlan PlanSplit(const std::string& fileName, const std::string& limit, FileSystem& fileSystem,
                    const PartPlanned& partPlanned = {}, CutPolicy* cutPolicy = nullptr);

// The input file's name as the dialogue reads it from `typed`: the same
// field reading (leading blanks dropped, the name ends at a comma).
std::string InputNameAsRead(const std::string& typed);
