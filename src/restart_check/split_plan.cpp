#include "restart_check/split_plan.h"

#include <algorithm>
#include <vector>

#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "run_control/run_time_error.h"
#include "split/cut_policy.h"
#include "split/next_part.h"
#include "split/run_split.h"
#include "split/split_state.h"
#include "textfile/file_table.h"

namespace {

// The block numbers stop at 2^24, as the run's counters do.
constexpr std::int64_t kLargestCount = 16777216;

// Follows the run line by line and cut by cut: counts the lines it copies,
// exactly however many, and where each part ends; cuts where `inner` asks,
// if there is one.
class CutRecorder final : public CutPolicy {
 public:
  explicit CutRecorder(CutPolicy* inner) : inner_(inner) {}

  bool StartNextPartNow(const SplitState& state) override {
    ++linesCopied_;
    return inner_ != nullptr && inner_->StartNextPartNow(state);
  }
  std::uint64_t LinesKnownUncut(const SplitState& state) override {
    return inner_ != nullptr ? inner_->LinesKnownUncut(state) : ~std::uint64_t{0};
  }
  void LinesCopiedUnasked(std::uint64_t lines) override {
    linesCopied_ += lines;
    if (inner_ != nullptr) inner_->LinesCopiedUnasked(lines);
  }
  void PartClosing(const SplitState& state) override {
    partEnds_.push_back(linesCopied_);
    if (inner_ != nullptr) inner_->PartClosing(state);
  }
  const PolicyHeader* HeaderAtCut(const SplitState& state) override {
    const PolicyHeader* header = inner_ != nullptr ? inner_->HeaderAtCut(state) : nullptr;
    firstBlocks_.push_back(header != nullptr ? static_cast<std::int64_t>(header->firstBlockNumber)
                                             : static_cast<std::int64_t>(kRestartBlockNumber));
    return header;
  }
  void Prepare(const SplitState& state) override {
    if (inner_ != nullptr) inner_->Prepare(state);
  }
  std::uint64_t LinesSkipped() const override {
    return inner_ != nullptr ? inner_->LinesSkipped() : 0;
  }
  const PolicyHeader* HeaderOfFirstPart() const override {
    return inner_ != nullptr ? inner_->HeaderOfFirstPart() : nullptr;
  }

  std::uint64_t LinesCopied() const { return linesCopied_; }
  // The last input line of part `index`, once it is closed.
  std::uint64_t PartEnd(std::size_t index) const { return partEnds_.at(index); }
  // The N number of the first copied line of part `index` (from 1), after
  // its header.
  std::int64_t FirstBlockOf(std::size_t index) const { return firstBlocks_.at(index - 1); }

 private:
  CutPolicy* inner_;
  std::uint64_t linesCopied_ = 0;
  std::vector<std::uint64_t> partEnds_;
  std::vector<std::int64_t> firstBlocks_;
};

// The input lines, N numbers and framing of each recorded part, from the
// last input line of each but the last. Only the first two lines of the run
// are written without an N word; the first part's third line gets N1, a
// later part's first line N8.
void DescribeParts(SplitPlan& plan, const CutRecorder& recorder) {
  std::uint64_t linesBefore = 0;
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    PlannedPart& part = plan.parts[i];
    part.hasHeader = i > 0;
    part.hasTrailer = i + 1 < plan.parts.size() || plan.partLimitReached;
    const std::uint64_t lastLine = i + 1 < plan.parts.size() || plan.partLimitReached
                                       ? recorder.PartEnd(i)
                                       : recorder.LinesCopied();
    const std::uint64_t copied = lastLine - linesBefore;
    part.firstLine = linesBefore + 1;
    part.lastLine = lastLine;
    // The N number of the part's j-th copied line (1-based).
    const auto blockOf = [&](std::uint64_t j) {
      const std::int64_t number = part.hasHeader
                                      ? static_cast<std::int64_t>(j) + recorder.FirstBlockOf(i) - 1
                                      : static_cast<std::int64_t>(j) - 2;
      return std::min(number, kLargestCount);
    };
    // Copied lines of the run's first two keep their own text.
    const std::uint64_t unchanged =
        linesBefore >= 2 ? 0 : std::min<std::uint64_t>(2 - linesBefore, copied);
    if (copied > unchanged) {
      part.firstBlock = blockOf(unchanged + 1);
      part.lastBlock = blockOf(copied);
    }
    linesBefore = lastLine;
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

SplitPlan PlanSplit(const std::string& fileName, const std::string& limit, FileSystem& fileSystem,
                    const PartPlanned& partPlanned, CutPolicy* cutPolicy) {
  CutRecorder recorder(cutPolicy);
  RecordingFileSystem recording(fileSystem, [&](const RecordedPart& part, std::size_t index) {
    if (partPlanned) partPlanned(part, index, recorder.PartEnd(index));
  });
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
      RunSplitWithCuts(console, files, recorder);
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
  DescribeParts(plan, recorder);
  return plan;
}
