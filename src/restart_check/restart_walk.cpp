#include "restart_check/restart_walk.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "gcode/block_reader.h"
#include "gcode/block_stream.h"
#include "numtext/number_conversions.h"
#include "restart_check/check_fail_places.h"
#include "restart_check/cut_guess.h"
#include "restart_check/cut_judge.h"
#include "restart_check/header_position.h"
#include "restart_check/path_recorder.h"
#include "restart_check/plan_progress.h"
#include "restart_check/program_flow.h"
#include "restart_check/restart_rules.h"
#include "restart_check/unread_codes.h"
#include "split/next_part.h"
#include "split/renumber.h"
#include "split/split_state.h"
#include "split/tracking.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"

namespace {

using gcode::ModalState;

// The lines of the run that are renumbered start here.
constexpr std::uint64_t kFirstRenumberedLine = 3;
constexpr std::uint64_t kToolChangeLine = 4;
constexpr std::uint64_t kSpindleStartLine = 5;

// The lines of a part's first bytes as written, without their line ends.
std::vector<std::string_view> WrittenLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t cr = bytes.find('\r');
    if (cr == std::string_view::npos) break;
    lines.push_back(bytes.substr(0, cr));
    bytes.remove_prefix(cr + 1);
    if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
  }
  return lines;
}

// The text of a header line between its fixed start and the letter after it.
std::string TextBetween(std::string_view line, std::string_view start, char stop) {
  if (line.substr(0, start.size()) != start) return {};
  line.remove_prefix(start.size());
  return std::string(line.substr(0, line.find(stop)));
}

// The tracking takes an axis text from the line whose first X, Y or Z
// outside comments a value byte follows; that line then decides the header's
// text.
void NoteAxisTextLines(std::string_view line, std::uint64_t number, HeaderTextLines& lines) {
  std::uint64_t HeaderTextLines::*const fields[kAxisCount] = {
      &HeaderTextLines::x, &HeaderTextLines::y, &HeaderTextLines::z};
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    if (SetsAxisText(line, axis)) lines.*fields[axis] = number;
  }
}

// A counted run finding: how many lines and the first of them.
struct LineCount {
  std::uint64_t count = 0;
  std::uint64_t first = kNoLine;
  void Note(std::uint64_t line) {
    if (count++ == 0) first = line;
  }
};

struct PendingCut {
  std::size_t cutIndex;
  ModalState program;
  gcode::ToolPosition position;
  NextPartStart next;
  LookAhead lookAhead;
};

Finding RunFinding(FindingLevel level, std::string code, std::uint64_t line, std::string message) {
  return Finding{level, std::move(code), line, std::move(message), {}, {}};
}

std::string CountText(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

class ProgramWalk {
 public:
  // With a `guess`, the walk cuts where it says without waiting for the
  // plan, and judges each cut once the plan has finished the part after it.
  ProgramWalk(PlanProgress& progress, const WalkSettings& settings, CheckReport& report,
              const CutGuess* guess)
      : progress_(progress),
        settings_(settings),
        report_(report),
        guess_(guess),
        program_(settings.startState) {
    nextCutLine_ = guess_ != nullptr ? GuessedCutLine(0) : progress_.CutLine(0);
  }

  // Input line `view` and its block as ReadBlock reads it; `cutPiece` when
  // the line is a 255-byte piece of a longer line of the file.
  void Line(LineView view, const gcode::Block& block, bool cutPiece) {
    const std::string_view line = view.Bytes();
    ++number_;
    // A line of the file longer than 255 bytes is read as pieces, each a
    // line of its own: it counts once, at its first piece, once the next
    // piece has come.
    if (!afterCutPiece_) {
      fileLineStart_ = number_;
    } else if (longLineCounted_ != fileLineStart_) {
      longLines_.Note(fileLineStart_);
      longLineCounted_ = fileLineStart_;
    }
    afterCutPiece_ = cutPiece;
    path_.Before(program_);
    const gcode::BlockEffect effect = gcode::ApplyBlock(program_, block, number_);
    position_.Note(block, program_, effect, number_);
    path_.After(program_, block, effect, report_);
    // A line of words alone begins with its first word: its own N word, if
    // it has one, keeps digits only when its number has more than seven
    // bytes, which spares most lines the reading of their bytes.
    const bool mayKeepDigits =
        !block.wordsOnly ||
        (block.words[0].letter == 'N' && block.words[0].text.size() > kMaxOwnNumberDigits);
    if (number_ >= kFirstRenumberedLine && mayKeepDigits && KeepsDigitsOfOwnNumberWord(line)) {
      firstCharacter_.Note(number_);
    }
    if (!block.wordsOnly && std::memchr(line.data(), '\n', line.size()) != nullptr) {
      lineFeeds_.Note(number_);
    }
    if (effect.flowCode != 0) {
      if (const std::optional<double> target = NamedBlock(block)) {
        references_.Note(number_);
        if (followed_.size() < kMaxFollowedReferences) followed_.push_back({number_, *target});
      }
    }
    if (effect.unreadWord) unread_.NoteWords(block, number_);
    if (block.unreadText) unread_.NoteText(line, number_);
    if (number_ == kToolChangeLine) toolChangeLead_ = effect.toolChange;
    if (number_ == kSpindleStartLine) spindleStartLead_ = effect.spindleStart;
    if (pending_) {
      NoteNextPartBlock(pending_->next, effect, program_, number_);
      pending_->lookAhead.Note(effect, program_, number_);
    }
    if (nextCutLine_ && number_ == *nextCutLine_) {
      CutReport cut;
      cut.afterPart = report_.cuts.size() + 1;
      cut.afterLine = number_;
      cut.x = program_.position.x.Value();
      cut.y = program_.position.y.Value();
      cut.placeKnown = path_.PlaceKnown();
      cut.inch = program_.units.code == 70;
      report_.cuts.push_back(std::move(cut));
      if (guess_ != nullptr) {
        nextCutLine_ = GuessedCutLine(report_.cuts.size());
      } else {
        // The next cut is known once the plan has opened the part after
        // the one this cut begins, which is then complete: its header is
        // ready.
        nextCutLine_ = progress_.CutLine(report_.cuts.size());
      }
      FinishPendingCut();
      pending_.emplace(PendingCut{report_.cuts.size() - 1, program_, position_, {}, {}});
    }
  }

  // False once a cut guessed is not the plan's.
  bool OnPlan() const { return onPlan_; }

  // Gives the plan, which is made by then; nothing when the cuts guessed
  // are not the plan's.
  std::optional<SplitPlan> End() {
    FinishPendingCut();
    if (guess_ != nullptr) {
      HoldGuessToPlan(report_.cuts.size());
      // No cut of the plan's may come after the last one guessed.
      if (!onPlan_ || progress_.CutLine(report_.cuts.size())) return std::nullopt;
      for (; !unjudged_.empty(); unjudged_.pop_front()) Judge(unjudged_.front());
    }
    SplitPlan plan = progress_.TakePlan();
    AddRunFindings(plan);
    return plan;
  }

  std::vector<FlowReference>& followed() { return followed_; }

 private:
  void FinishPendingCut() {
    if (!pending_) return;
    if (guess_ != nullptr) {
      unjudged_.push_back(std::move(*pending_));
      pending_.reset();
      CatchUpWithPlan();
      return;
    }
    Judge(*pending_);
    pending_.reset();
  }

  std::optional<std::uint64_t> GuessedCutLine(std::size_t index) const {
    if (index >= guess_->cuts) return std::nullopt;
    return guess_->CutLine(index);
  }

  // Holds the cuts guessed to those the plan has told, and judges the cuts
  // whose next part it has finished, without waiting for more.
  void CatchUpWithPlan() {
    const std::size_t told = progress_.CutsTold();
    HoldGuessToPlan(std::min(told, report_.cuts.size()));
    for (; onPlan_ && !unjudged_.empty() && unjudged_.front().cutIndex + 1 < told;
         unjudged_.pop_front()) {
      Judge(unjudged_.front());
    }
  }

  // Compares the first `cuts` cuts guessed with the plan's, waiting for
  // the plan where it has not got there.
  void HoldGuessToPlan(std::size_t cuts) {
    for (; onPlan_ && cutsHeld_ < cuts; ++cutsHeld_) {
      onPlan_ = progress_.CutLine(cutsHeld_) == report_.cuts[cutsHeld_].afterLine;
    }
  }

  void Judge(const PendingCut& pending) {
    CutReport& cut = report_.cuts[pending.cutIndex];
    const std::string header = progress_.FirstLinesOfPart(pending.cutIndex + 1);
    if (settings_.restoring) {
      // The header rebuilds the state: it is reported, not judged by the
      // rules of the fixed one (the independent interpreter judges it).
      const std::vector<std::string_view> lines = WrittenLines(header);
      for (std::size_t i = 2; i < lines.size() && i < kRestoringHeaderLines; ++i) {
        cut.restoredHeader.emplace_back(lines[i]);
      }
      return;
    }
    cut.header = HeaderTextsOf(header);
    const ModalState restart = RestartState(settings_.startState, pending.program, header);
    const std::vector<std::string_view> lines = WrittenLines(header);
    constexpr std::size_t kToolBlock = 3;
    constexpr std::size_t kSpindleBlock = 4;
    const ModalState headerModes =
        lines.size() > kSpindleBlock
            ? HeaderMoveModes(settings_.startState, lines[kToolBlock], lines[kSpindleBlock])
            : restart;
    cut.findings =
        JudgeCut(CutScene{pending.program, pending.position, restart, headerModes, pending.next,
                          pending.lookAhead, cut.header, settings_.clearance, /*partEnded=*/true});
  }

  // The findings about the run as a whole, in the order the report gives
  // them: one rule a row, each looking at what the walk counted.
  void AddRunFindings(const SplitPlan& plan) {
    using RunRule = std::optional<Finding> (ProgramWalk::*)(const SplitPlan&) const;
    static constexpr RunRule kRunRules[] = {
        &ProgramWalk::PartLimit,   &ProgramWalk::BlockReferences, &ProgramWalk::LeadLines,
        &ProgramWalk::LongLines,   &ProgramWalk::LineFeeds,       &ProgramWalk::FirstCharacter,
        &ProgramWalk::UnreadWords,
    };
    for (const RunRule rule : kRunRules) {
      if (std::optional<Finding> finding = (this->*rule)(plan)) {
        report_.runFindings.push_back(std::move(*finding));
      }
    }
  }

  // An error naming the first of the lines counted and how many there are.
  static std::optional<Finding> CountedLines(const LineCount& lines, std::string code,
                                             std::string_view one, std::string_view many,
                                             std::string_view rest) {
    if (lines.count == 0) return std::nullopt;
    return RunFinding(FindingLevel::kError, std::move(code), lines.first,
                      CountText(lines.count, one, many) + std::string(rest));
  }

  std::optional<Finding> PartLimit(const SplitPlan& plan) const {
    if (!plan.partLimitReached) return std::nullopt;
    return RunFinding(FindingLevel::kError, "part-limit", plan.parts.back().lastLine,
                      "the program needs more than 999 parts at this limit; parts 1 to"
                      " 999 are written and the lines after input line " +
                          std::to_string(plan.parts.back().lastLine) + " are not");
  }

  std::optional<Finding> BlockReferences(const SplitPlan&) const {
    return CountedLines(references_, "block-references", "call or jump names",
                        "calls or jumps name",
                        " block numbers (G77, G79) that the renumbering changes");
  }

  std::optional<Finding> LeadLines(const SplitPlan&) const {
    if (report_.cuts.empty() || (toolChangeLead_ && spindleStartLead_)) return std::nullopt;
    const std::uint64_t line = !toolChangeLead_ ? kToolChangeLine : kSpindleStartLine;
    return RunFinding(FindingLevel::kWarning, "lead-lines", line,
                      !toolChangeLead_
                          ? "line 4 is not a tool change, yet every restart replays it"
                          : "line 5 is not a spindle start, yet every restart replays it");
  }

  std::optional<Finding> LongLines(const SplitPlan&) const {
    return CountedLines(longLines_, "long-lines", "line is", "lines are",
                        " longer than 255 bytes and reach the parts cut into pieces");
  }

  std::optional<Finding> LineFeeds(const SplitPlan&) const {
    return CountedLines(lineFeeds_, "lf-line-ends", "line holds", "lines hold",
                        " an LF that does not end a line: only CR ends one");
  }

  std::optional<Finding> FirstCharacter(const SplitPlan&) const {
    return CountedLines(firstCharacter_, "first-character", "line begins with an N word",
                        "lines begin with N words",
                        " of more than seven digits: the renumbering drops the first seven and"
                        " the rest runs into the fresh number");
  }

  std::optional<Finding> UnreadWords(const SplitPlan&) const { return unread_.TakeFinding(); }

  PlanProgress& progress_;
  const WalkSettings& settings_;
  CheckReport& report_;
  const CutGuess* guess_;
  bool onPlan_ = true;        // every cut guessed and told so far is the plan's
  std::size_t cutsHeld_ = 0;  // the cuts guessed that are held to the plan's
  // The cuts guessed whose next part the plan has not finished: at most one
  // for each part the plan has yet to reach.
  std::deque<PendingCut> unjudged_;
  ModalState program_;
  gcode::ToolPosition position_;
  PathRecorder path_{settings_.keepPath};
  std::uint64_t number_ = 0;
  std::optional<std::uint64_t> nextCutLine_;
  std::optional<PendingCut> pending_;
  LineCount firstCharacter_;
  LineCount lineFeeds_;
  LineCount longLines_;
  bool afterCutPiece_ = false;         // the line before was a cut piece
  std::uint64_t fileLineStart_ = 0;    // the first piece of the file's line
  std::uint64_t longLineCounted_ = 0;  // the first piece of the last long line counted
  LineCount references_;
  UnreadCodes unread_;
  std::vector<FlowReference> followed_;
  bool toolChangeLead_ = false;
  bool spindleStartLead_ = false;
};

// Reads every line of the input as the split reads it, handing each to `line`.
template <typename LineHandler>
void ReadEveryLine(FileTable& files, const std::string& fileName, FailPlace open, FailPlace endTest,
                   FailPlace read, LineHandler&& line) {
  files.OpenInput(kInputFile, fileName, open);
  while (true) {
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(kInputFile, endTest, read);
    if (next.AtEnd()) break;
    line(next.Line());
  }
  files.CloseFile(kInputFile, open);
}

// Finds the line of the block each call or jump names, and adds a finding
// to every cut between the two: after it the call lands in another part.
void CheckProgramFlow(const std::string& fileName, FileSystem& fileSystem,
                      std::vector<FlowReference>& references, CheckReport& report) {
  if (references.empty()) return;
  FlowTargets targets(references);
  FileTable files(fileSystem);
  gcode::Block block;
  std::uint64_t number = 0;
  ReadEveryLine(files, fileName, fail_place::kCheckFlowInputOpen, fail_place::kCheckFlowEndTest,
                fail_place::kCheckFlowRead, [&](LineView line) {
                  gcode::ReadBlockReadingPast(line, block);
                  targets.Line(block, ++number);
                });
  for (CutReport& cut : report.cuts) {
    const FlowReference* reference = CrossedReference(references, cut.afterLine);
    if (reference == nullptr) continue;
    cut.findings.push_back(
        Finding{FindingLevel::kError, "program-flow", reference->line,
                "the cut falls between a call or jump and the block it names, on line " +
                    std::to_string(reference->targetLine),
                "the named block in the same part", "the named block in another part"});
  }
}

// The header's X, Y and Z texts come from the last line whose first X, Y or
// Z is followed by a value byte. Only for a text that is no number is that
// line worth a second reading of the input: it is named in the finding.
void NameHeaderValueLines(const std::string& fileName, FileSystem& fileSystem,
                          CheckReport& report) {
  const auto isHeaderValue = [](const Finding& finding) { return finding.code == "header-value"; };
  const bool any = std::any_of(report.cuts.begin(), report.cuts.end(), [&](const CutReport& cut) {
    return std::any_of(cut.findings.begin(), cut.findings.end(), isHeaderValue);
  });
  if (!any) return;
  FileTable files(fileSystem);
  HeaderTextLines lines;
  std::uint64_t number = 0;
  std::size_t cut = 0;
  ReadEveryLine(files, fileName, fail_place::kCheckHeaderInputOpen, fail_place::kCheckHeaderEndTest,
                fail_place::kCheckHeaderRead, [&](LineView line) {
                  NoteAxisTextLines(line.Bytes(), ++number, lines);
                  for (; cut < report.cuts.size() && report.cuts[cut].afterLine == number; ++cut) {
                    CutReport& at = report.cuts[cut];
                    for (Finding& finding : at.findings) {
                      if (!isHeaderValue(finding)) continue;
                      finding.line = !gcode::IsNumberText(at.header.x)   ? lines.x
                                     : !gcode::IsNumberText(at.header.y) ? lines.y
                                                                         : lines.z;
                    }
                  }
                });
}

// One walk over the lines of the input, on the cuts of `guess` when there
// is one; nothing when those are not the plan's, and then the walk stops
// where it found that out.
std::optional<SplitPlan> WalkLines(const std::string& fileName, PlanProgress& progress,
                                   const WalkSettings& settings, FileSystem& fileSystem,
                                   const CutGuess* guess, CheckReport& report,
                                   std::vector<FlowReference>& followed) {
  ProgramWalk walk(progress, settings, report, guess);
  {
    gcode::BlockStream lines(
        fileSystem, fileName,
        {fail_place::kCheckInputOpen, fail_place::kCheckEndTest, fail_place::kCheckRead});
    LineView line;
    const gcode::Block* block = nullptr;
    while (walk.OnPlan() && lines.Next(line, block)) {
      walk.Line(line, *block, lines.LastLineIsCutPiece());
    }
  }
  std::optional<SplitPlan> plan = walk.End();
  if (plan) followed = std::move(walk.followed());
  return plan;
}

void AddStaleParts(const SplitPlan& plan, FileSystem& fileSystem, CheckReport& report) {
  std::vector<std::string> stale;
  for (std::size_t n = plan.parts.size() + 1; n <= kLastPartNumber; ++n) {
    const Text name = PartFileName(PartSuffix(static_cast<Number>(n)));
    FileKind kind = FileKind::kOther;
    if (!fileSystem.KindOfPath(std::string(name).c_str(), kind).Failed()) {
      stale.emplace_back(name);
    }
  }
  if (stale.empty()) return;
  std::string names;
  for (std::size_t i = 0; i < stale.size() && i < 5; ++i) names += (i == 0 ? "" : ", ") + stale[i];
  if (stale.size() > 5) names += ", ...";
  report.runFindings.push_back(RunFinding(
      FindingLevel::kWarning, "stale-parts", kNoLine,
      CountText(stale.size(), "part file", "part files") +
          " beyond the last this run writes are in the folder, left from another run: " + names));
}

}  // namespace

ModalState RestartState(const ModalState& startState, const ModalState& cut,
                        std::string_view header) {
  ModalState state = gcode::PartStartState(startState, cut);
  gcode::Block block;
  std::vector<std::string_view> lines = WrittenLines(header);
  lines.resize(std::min(lines.size(), kFixedHeaderLines));
  for (const std::string_view line : lines) {
    gcode::ReadBlock(line, block);
    gcode::ApplyBlock(state, block, gcode::kStartStateLine);
  }
  return state;
}

HeaderTexts HeaderTextsOf(std::string_view header) {
  // The header's lines 7 to 9: N5G00X<x>Y<y>, N6G01Z<approach>F200, N7Z<z>F100.
  HeaderTexts texts;
  const std::vector<std::string_view> lines = WrittenLines(header);
  if (lines.size() < kFixedHeaderLines) return texts;
  const std::string_view over = lines[6];
  texts.x = TextBetween(over, "N5G00X", 'Y');
  const std::size_t y = over.find('Y', 6);
  if (y != std::string_view::npos) texts.y = std::string(over.substr(y + 1));
  texts.approachZ = TextBetween(lines[7], "N6G01Z", 'F');
  texts.z = TextBetween(lines[8], "N7Z", 'F');
  return texts;
}

SplitPlan WalkProgram(const std::string& fileName, PlanProgress& progress,
                      const WalkSettings& settings, FileSystem& fileSystem, CheckReport& report,
                      const CutGuess* guess) {
  std::vector<FlowReference> followed;
  std::optional<SplitPlan> plan;
  if (guess != nullptr) {
    plan = WalkLines(fileName, progress, settings, fileSystem, guess, report, followed);
    if (!plan) {
      report.cuts.clear();
      report.path.clear();
      report.pathShortened = false;
    }
  }
  if (!plan) plan = WalkLines(fileName, progress, settings, fileSystem, nullptr, report, followed);
  NameHeaderValueLines(fileName, fileSystem, report);
  CheckProgramFlow(fileName, fileSystem, followed, report);
  AddStaleParts(*plan, fileSystem, report);
  return std::move(*plan);
}
