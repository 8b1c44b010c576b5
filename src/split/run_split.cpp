#include "split/run_split.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "numtext/number_conversions.h"
#include "run_control/run_time_error.h"
#include "split/common_lines.h"
#include "split/dialogue.h"
#include "split/fail_places.h"
#include "split/next_part.h"
#include "split/part_header.h"
#include "split/renumber.h"
#include "split/tracking.h"
#include "textfile/file_table.h"
#include "textfile/input_file.h"
#include "textfile/output_file.h"

namespace {

// CloseAll reports the last failure instead of raising it; as a step of the
// run that failure stops the run.
void CloseAllFiles(FileTable& files, FailPlace where) {
  if (const std::optional<int> failure = files.CloseAll()) RaiseRunTimeError(*failure, where);
}

// A counter of the run moved on by one. The counters hold whole numbers, and
// a whole number below 2^24 = 16777216 plus one is exact in single precision,
// so there the store can neither round nor overflow; from 2^24 on the store
// decides (and the counter stays at 2^24).
Number PlusOne(Number x, FailPlace where) {
  constexpr Number kExactWholeLimit = 16777216;
  if (x > -kExactWholeLimit && x < kExactWholeLimit) return x + 1;
  return StoreNumber(static_cast<Extended>(x) + 1, where);
}

// The count moved on by one for each of `lines`, as PlusOne moves it one at a
// time: exact while below 2^24, and from 2^24 on it stays there, since 2^24 + 1
// lies halfway to the next single-precision number, 2^24 + 2, and the store
// rounds it to the even 2^24. `count` is a whole number from 0 to 2^24.
Number PlusOneForEach(Number count, std::uint64_t lines) {
  constexpr std::uint64_t kExactWholeLimit = 16777216;
  const std::uint64_t reached = static_cast<std::uint64_t>(count) + lines;
  return static_cast<Number>(std::min(reached, kExactWholeLimit));
}

// The steps of the copy loop, one line at a time.

// The next line of the input as the file layer gives it, or the end.
LineViewOrEnd ReadNextLine(FileTable& files) {
  return files.ReadTextLineViewUnlessAtEnd(kInputFile, fail_place::kCopyEndTest,
                                           fail_place::kCopyRead);
}

void WriteOutputLine(FileTable& files, const OutputLine& line) {
  files.WriteLine(kPartFile, line.numberWord, line.rest, fail_place::kCopyLine.text,
                  fail_place::kCopyLine.end);
}

void AdvanceCounters(SplitState& state) {
  state.blockNumber = PlusOne(state.blockNumber, fail_place::kBlockNumberStore);
  state.linesCopied = PlusOne(state.linesCopied, fail_place::kLinesCopiedStore);
}

bool PartIsFull(const SplitState& state) { return state.maxBlock < state.blockNumber; }

// A mode that cuts besides the limit asks for a cut after this line. It is
// asked after every line, the full ones too, so that it hears of each.
bool CutPolicyAsks(SplitRun& run) {
  return run.cutPolicy != nullptr && run.cutPolicy->StartNextPartNow(run.state);
}

void StartNextPartOfCopy(SplitRun& run) {
  const PolicyHeader* header = nullptr;
  if (run.cutPolicy != nullptr) {
    run.cutPolicy->PartClosing(run.state);
    header = run.cutPolicy->HeaderAtCut(run.state);
  }
  StartNextPart(run, header);
}

// The copy loop's reads and writes. In the reference mode each one goes
// through the file table, which finds the file by its number every time; in
// the run's mode straight to the input's and the part's own files, found
// once (the part's again after each cut). The same calls, at the same fail
// places.
template <TrackingMode trackingMode>
class CopyFiles {
 public:
  explicit CopyFiles(FileTable& files) : files_(files) {
    if constexpr (kDirect) {
      input_ = &files.InputFileOf(kInputFile, fail_place::kCopyEndTest);
      PartOpened();
    }
  }

  LineViewOrEnd NextLine() {
    if constexpr (kDirect) {
      if (input_->AtEnd(fail_place::kCopyEndTest)) return LineViewOrEnd();
      return LineViewOrEnd(input_->NextLine(fail_place::kCopyRead));
    } else {
      return ReadNextLine(files_);
    }
  }

  void Write(const OutputLine& line) {
    if constexpr (kDirect) {
      part_->WriteLine(line.numberWord, line.rest, fail_place::kCopyLine.text,
                       fail_place::kCopyLine.end);
    } else {
      WriteOutputLine(files_, line);
    }
  }

  // A run of common lines (CopyCommonLines), of at most `mostLines`, in
  // the run's mode only; gives true when it filled the part.
  bool CopyCommonLines(SplitState& state, Tracking& tracking, NumberWords& words,
                       std::uint64_t mostLines) {
    if constexpr (kDirect) {
      return ::CopyCommonLines(*input_, *part_, state, tracking, words, mostLines);
    } else {
      return false;
    }
  }

  // After a cut: the part being written is another file.
  void PartOpened() {
    if constexpr (kDirect) part_ = &files_.OutputFileOf(kPartFile, fail_place::kCopyLine.text);
  }

 private:
  static constexpr bool kDirect = trackingMode == TrackingMode::kLeftForLater;
  FileTable& files_;
  InputFile* input_ = nullptr;
  OutputFile* part_ = nullptr;
};

// A run of common lines, as far as the cut policy, if any, is known to cut
// after none of them; it hears of the lines copied. Gives true when the
// run filled the part.
template <TrackingMode trackingMode>
bool CopyRun(SplitRun& run, CopyFiles<trackingMode>& copyFiles, Tracking& tracking,
             NumberWords& words) {
  if (run.cutPolicy == nullptr) {
    return copyFiles.CopyCommonLines(run.state, tracking, words, ~std::uint64_t{0});
  }
  const std::uint64_t uncut = run.cutPolicy->LinesKnownUncut(run.state);
  if (uncut == 0) return false;
  const Number copiedBefore = run.state.linesCopied;
  const bool full = copyFiles.CopyCommonLines(run.state, tracking, words, uncut);
  run.cutPolicy->LinesCopiedUnasked(
      static_cast<std::uint64_t>(run.state.linesCopied - copiedBefore));
  return full;
}

// The copy pass. Each line is looked at where the file layer read it, without
// a copy, and is written as soon as it is built. Left for later, the
// tracking's lines stay where the file layer read them until a header needs
// their values or the file layer says their room is due.
//
// A full part is closed and the next one opened only once there is a line to
// copy into it: a part of a header alone would change the tool, start the
// spindle and feed down after the program has ended. So the input that ends
// with a full part ends with that part, as the last part, without a trailer.
template <TrackingMode trackingMode>
void CopyInput(SplitRun& run) {
  SplitState& state = run.state;
  FileTable& files = run.files;
  Tracking tracking(state);
  NumberWords numberWords;
  files.KeepLineViews(kInputFile, tracking, fail_place::kCopyInputOpen);
  CopyFiles<trackingMode> copyFiles(files);
  // A restart from a later line: the lines before it are tracked and
  // counted as the run's, and written to no part; the first part opens with
  // the policy's header. The policy made sure that the line exists.
  if (run.cutPolicy != nullptr) {
    for (std::uint64_t skipped = run.cutPolicy->LinesSkipped(); skipped > 0; --skipped) {
      const LineViewOrEnd next = copyFiles.NextLine();
      if (next.AtEnd()) break;
      state.currentLine = next.Line().Bytes();
      tracking.Note<trackingMode>(next.Line());
      state.linesCopied = PlusOne(state.linesCopied, fail_place::kLinesCopiedStore);
    }
    if (const PolicyHeader* header = run.cutPolicy->HeaderOfFirstPart()) {
      tracking.CatchUp();
      WritePartHeader(run, header);
      state.blockNumber = header->firstBlockNumber;
    }
  }
  bool partDone = false;
  // The loop's steps are taken for whole runs of common lines at a time
  // where they can be, as far as a cut policy is known to cut after none of
  // them. A run is tried after a line renumbered the common way, so that a
  // stretch of other lines costs one try, not one for each of its lines.
  bool runMayFollow = false;
  for (LineViewOrEnd next;;) {
    if (runMayFollow && !partDone) {
      partDone = CopyRun(run, copyFiles, tracking, numberWords);
    }
    if ((next = copyFiles.NextLine()).AtEnd()) break;
    const LineView line = next.Line();
    if (partDone) {
      // The lines noted so far are the part's; the one just read is not yet.
      tracking.CatchUp();
      StartNextPartOfCopy(run);
      copyFiles.PartOpened();
      partDone = false;
    }
    state.currentLine = line.Bytes();
    tracking.Note<trackingMode>(line);
    if constexpr (trackingMode == TrackingMode::kEveryLine) {
      RenumberBlock(state, numberWords);
    } else {
      runMayFollow = RenumberLineView(state, numberWords, line);
    }
    copyFiles.Write(state.outputLine);
    AdvanceCounters(state);
    const bool asked = CutPolicyAsks(run);
    partDone = PartIsFull(state) || asked;
  }
}

void CopyInput(SplitRun& run, TrackingMode mode) {
  if (mode == TrackingMode::kEveryLine) {
    CopyInput<TrackingMode::kEveryLine>(run);
  } else {
    CopyInput<TrackingMode::kLeftForLater>(run);
  }
}

}  // namespace

void CountInputLines(SplitRun& run) {
  SplitState& state = run.state;
  FileTable& files = run.files;
  files.OpenInput(kInputFile, state.inputFileName, fail_place::kPreScanOpen);
  while (state.inputLineCount < kLeadLineCount &&
         !files.AtEndOfFile(kInputFile, fail_place::kPreScanEndTest)) {
    state.currentLine = files.ReadTextLineView(kInputFile, fail_place::kPreScanRead).Bytes();
    state.inputLineCount = PlusOne(state.inputLineCount, fail_place::kPreScanCountStore);
    state.leadLines[static_cast<std::size_t>(state.inputLineCount) - 1] = state.currentLine;
  }
  // Every other line is only counted, by the same reading, without being
  // handed out one by one.
  const std::uint64_t otherLines =
      files.CountTextLines(kInputFile, fail_place::kPreScanEndTest, fail_place::kPreScanRead);
  state.inputLineCount = PlusOneForEach(state.inputLineCount, otherLines);
  // The line read last lay in the input's buffer, which is gone now.
  state.currentLine = {};
  CloseAllFiles(files, fail_place::kPreScanClose);
}

namespace {

// The run, with the cuts of `cutPolicy` when there is one: without one the
// copy loop asks nothing besides the limit.
void RunSplitCutting(Console& console, FileTable& files, TrackingMode mode, CutPolicy* cutPolicy) {
  SplitState state;
  SplitRun run{state, console, files, cutPolicy};

  ShowTitleAndReadName(run);
  CountInputLines(run);
  ShowCountAndReadLimit(run);
  if (cutPolicy != nullptr) cutPolicy->Prepare(state);

  files.OpenInput(kInputFile, state.inputFileName, fail_place::kCopyInputOpen);
  files.OpenOutput(kPartFile, PartFileName(kFirstPartSuffix), fail_place::kFirstPartOpen);
  CopyInput(run, mode);

  // The last part ends with its last copied line: no trailer, no announcement.
  // It is closed before the closing screen, so that a disk that fills up on
  // its last lines is reported in place of the message that all went well.
  files.CloseFile(kPartFile, fail_place::kLastPartClose);
  ShowClosingScreen(run);
  CloseAllFiles(files, fail_place::kFinalCloseAll);
}

}  // namespace

void RunSplit(Console& console, FileTable& files) {
  RunSplitTracking(console, files, TrackingMode::kLeftForLater);
}

void RunSplitTracking(Console& console, FileTable& files, TrackingMode mode) {
  RunSplitCutting(console, files, mode, nullptr);
}

void RunSplitWithCuts(Console& console, FileTable& files, CutPolicy& cutPolicy) {
  RunSplitCutting(console, files, TrackingMode::kLeftForLater, &cutPolicy);
}
