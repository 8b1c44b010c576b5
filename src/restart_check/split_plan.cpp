#include "restart_check/split_plan.h"

#include <algorithm>

#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "run_control/run_time_error.h"
#include "split/next_part.h"
#include "split/run_split.h"
#include "split/split_state.h"
#include "textfile/file_table.h"

namespace {

constexpr std::uint64_t kHeaderLines = 9;
constexpr std::uint64_t kTrailerLines = 2;

// The block numbers stop at 2^24, as the run's counters do.
constexpr std::int64_t kLargestCount = 16777216;

// The input lines, N numbers and framing of each recorded part. Only the
// first two lines of the run are written without an N word; the first
// part's third line gets N1, a later part's first line N8.
void DescribeParts(SplitPlan& plan) {
  std::uint64_t linesBefore = 0;
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    PlannedPart& part = plan.parts[i];
    part.hasHeader = i > 0;
    part.hasTrailer = i + 1 < plan.parts.size() || plan.partLimitReached;
    const std::uint64_t copied = CopiedLines(part.written, i, part.hasTrailer);
    part.firstLine = linesBefore + 1;
    part.lastLine = linesBefore + copied;
    // The N number of the part's j-th copied line (1-based).
    const auto blockOf = [&](std::uint64_t j) {
      const std::int64_t number =
          part.hasHeader ? static_cast<std::int64_t>(j) + 7 : static_cast<std::int64_t>(j) - 2;
      return std::min(number, kLargestCount);
    };
    // Copied lines of the run's first two keep their own text.
    const std::uint64_t unchanged =
        linesBefore >= 2 ? 0 : std::min<std::uint64_t>(2 - linesBefore, copied);
    if (copied > unchanged) {
      part.firstBlock = blockOf(unchanged + 1);
      part.lastBlock = blockOf(copied);
    }
    linesBefore += copied;
  }
  plan.inputLines = linesBefore;
}

}  // namespace

std::string InputNameAsRead(const std::string& typed) {
  ScreenModel screen(80);
  StringKeySource keys{std::string()};
  keys.TypeAheadLine(typed);
  ScreenConsole console(screen, keys);
  console.InputLine("", false, true);
  return console.ReadTextField();
}

std::uint64_t CopiedLines(const RecordedPart& part, std::size_t index, bool hasTrailer) {
  const std::uint64_t framing = (index > 0 ? kHeaderLines : 0) + (hasTrailer ? kTrailerLines : 0);
  return part.lines - std::min(part.lines, framing);
}

SplitPlan PlanSplit(const std::string& fileName, const std::string& limit, FileSystem& fileSystem,
                    const RecordingFileSystem::PartFollowed& partFollowed, CutPolicy* cutPolicy) {
  RecordingFileSystem recording(fileSystem, partFollowed);
  SplitPlan plan;
  {
    // The dialogue as the normal run has it when standard output is no
    // terminal: typed ahead, shown to no one.
    ScreenModel screen(80);
    StringKeySource keys{std::string()};
    keys.TypeAheadLine(fileName);
    keys.TypeAheadLine(limit);
    ScreenConsole console(screen, keys);
    FileTable files(recording);
    try {
      if (cutPolicy != nullptr) {
        RunSplitWithCuts(console, files, *cutPolicy);
      } else {
        RunSplit(console, files);
      }
    } catch (const RunHalted& halt) {
      if (halt.exitStatus() != kPartLimitExitStatus) throw;
      plan.partLimitReached = true;
    }
  }
  for (const RecordedPart& part : recording.Parts()) {
    PlannedPart planned;
    planned.written = part;
    plan.parts.push_back(std::move(planned));
  }
  DescribeParts(plan);
  return plan;
}
