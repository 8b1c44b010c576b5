#include "restore_state/restore_policy.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gcode/block_reader.h"
#include "gcode/block_stream.h"
#include "gcode/tool_position.h"
#include "restart_check/program_flow.h"
#include "restore_state/restore_fail_places.h"
#include "restore_state/restoring_header.h"
#include "split/next_part.h"
#include "textfile/file_table.h"

namespace {

using gcode::ExactDecimal;
using gcode::ModalState;

// The input lines a part may hold under the limit: the first part M + 2,
// every later one M - 12 (its header has fourteen lines), never less than one.
std::uint64_t CapacityOf(double lines) {
  if (lines < 1) return 1;
  if (lines > 1e18) return std::uint64_t{1} << 60;
  return static_cast<std::uint64_t>(lines);
}

// The state a header restores, as the plan keeps it while it passes the
// lines: the places as the program wrote them, and the line each text came
// from (kNoLine: none yet).
struct KeptState {
  static constexpr std::uint64_t kNoLine = ~std::uint64_t{0};
  RestoreState state;
  std::array<gcode::AxisPlace, gcode::kPositionAxes> places;
  std::array<std::uint64_t, 4> textLines{kNoLine, kNoLine, kNoLine, kNoLine};
  std::uint64_t offsetLine = kNoLine;

  RestoreState Settled() const {
    RestoreState settled = state;
    const auto place = [&](std::size_t axis) {
      const gcode::AxisPlace& known = places[axis];
      return known.Known() ? known.Value() : ExactDecimal();
    };
    settled.x = place(0);
    settled.y = place(1);
    settled.z = place(2);
    return settled;
  }
};

// The program as the walk follows it, line by line: its modal state, the
// tool's place, the words of the datum shift or origin offset in force and
// the highest Z the tool has reached.
class ProgramModel {
 public:
  explicit ProgramModel(const ModalState& startState) : program_(startState) {}
  ProgramModel(const ProgramModel&) = delete;
  ProgramModel& operator=(const ProgramModel&) = delete;

  void Line(LineView view) {
    gcode::ReadBlockReadingPast(view, read_);
    Line(read_);
  }

  // The next line, whose block is `block`; it stays as it is until the next.
  void Line(const gcode::Block& block) {
    block_ = &block;
    ++number_;
    effect_ = gcode::ApplyBlock(program_, block, number_);
    position_.Note(block, program_, effect_, number_);
    if (program_.workOffset.line == number_) NoteOffsetWords();
    NoteCoolantAndToolChange();
    // A line that moves the tool in Z, or loses its height, becomes the
    // line of its Z place: only there can the highest Z change.
    const gcode::AxisPlace& z = position_.Axis(2);
    if (z.Line() == number_ && z.Known() && (!highestZ_ || *highestZ_ < z.Value())) {
      highestZ_ = z.Value();
    }
  }

  std::uint64_t Number() const { return number_; }
  const gcode::Block& CurrentBlock() const { return *block_; }
  const gcode::BlockEffect& Effect() const { return effect_; }
  const ModalState& Program() const { return program_; }
  // The tool's place is known, and not the change position a tool change
  // left it at (until each axis has an absolute move again).
  bool PlaceKnown() const {
    return position_.Axis(0).Known() && position_.Axis(1).Known() && position_.Axis(2).Known() &&
           placedSinceToolChange_ == kEveryAxis;
  }

  // What a header restores of the state after the last line.
  RestoreState State(const ExactDecimal& clearance) const {
    KeptState kept;
    Keep(kept, clearance);
    return kept.Settled();
  }

  // The same into `kept`, as the plan takes it at every line a cut may go
  // back to: a text is copied only when the line that set it is another,
  // and the places stay texts until a cut needs them.
  void Keep(KeptState& kept, const ExactDecimal& clearance) const {
    const ModalState& p = program_;
    RestoreState& state = kept.state;
    std::size_t field = 0;
    const auto text = [&](const gcode::ValueSetting& value, std::string& into) {
      std::uint64_t& from = kept.textLines[field++];
      if (from == value.line) return;
      from = value.line;
      if (value.set) {
        into.assign(value.text);
      } else {
        into.clear();
      }
    };
    state.units = p.units.code;
    text(p.tool, state.tool);
    text(p.corrector, state.corrector);
    if (kept.offsetLine != p.workOffset.line) {
      kept.offsetLine = p.workOffset.line;
      state.offsetWords.assign(offsetWords_);
    }
    state.spindle = p.spindle.code == 3 || p.spindle.code == 4 ? p.spindle.code : 5;
    text(p.speed, state.speed);
    state.coolant = mist_ && flood_ ? kMistAndFlood : mist_ ? 7 : flood_ ? 8 : 9;
    for (std::size_t axis = 0; axis < gcode::kPositionAxes; ++axis) {
      kept.places[axis] = position_.Axis(axis);
    }
    state.clearance = highestZ_ ? std::max(clearance, *highestZ_) : clearance;
    state.plane = p.plane.code;
    state.feedMode = p.feedMode.code;
    text(p.feed, state.feed);
    state.distance = p.distance.code;
    state.motion = p.motion.code == 0 ? 0 : 1;
  }

 private:
  // The shift's own words: its G code and the axis words that give it.
  void NoteOffsetWords() {
    const int code = program_.workOffset.code;
    offsetWords_.clear();
    if (code == 0 || code == 53) return;
    offsetWords_ = gcode::CodeText('G', code);
    for (std::size_t i = 0; i < block_->wordCount; ++i) {
      const gcode::Word& word = block_->words[i];
      if (word.letter == 'X' || word.letter == 'Y' || word.letter == 'Z') {
        offsetWords_ += word.letter;
        offsetWords_ += word.text;
      }
    }
  }

  // M07 and M08 are two coolants, both on when both are given; M09 stops
  // both, as do the ends of the program. A tool change takes the tool to
  // the change position, away from every axis's place.
  void NoteCoolantAndToolChange() {
    // Most blocks hold no M word at all.
    if (block_->Has('M')) NoteMCodes();
    if (effect_.moves && program_.distance.code == 90) {
      placedSinceToolChange_ |= gcode::PositionAxesOf(block_->letters);
    }
  }

  void NoteMCodes() {
    for (std::size_t i = 0; i < block_->wordCount; ++i) {
      const gcode::Word& word = block_->words[i];
      if (word.letter != 'M') continue;
      const std::optional<int> code = gcode::CodeOf(word);
      if (!code) continue;
      if (*code == 7) mist_ = true;
      if (*code == 8) flood_ = true;
      if (*code == 9 || *code == 0 || *code == 1 || *code == 2) mist_ = flood_ = false;
      if (*code == 6) placedSinceToolChange_ = 0;
    }
  }

  static constexpr unsigned kEveryAxis = 7;
  ModalState program_;
  gcode::ToolPosition position_;
  bool mist_ = false;
  bool flood_ = false;
  unsigned placedSinceToolChange_ = kEveryAxis;
  gcode::Block read_;                   // a line read here
  const gcode::Block* block_ = &read_;  // the last line's
  gcode::BlockEffect effect_;
  std::uint64_t number_ = 0;
  std::string offsetWords_;
  std::optional<ExactDecimal> highestZ_;
};

// Reads every line of `fileName` through `fileSystem` into `line`; for a
// plan, stops once the copy no longer waits for it.
template <typename LineHandler>
void ReadInput(FileSystem& fileSystem, const std::string& fileName, const PlannedCuts* plan,
               LineHandler&& line) {
  FileTable files(fileSystem);
  files.OpenInput(kInputFile, fileName, fail_place::kRestoreInputOpen);
  while (true) {
    if (plan != nullptr) plan->StopIfAsked();
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(
        kInputFile, fail_place::kRestoreEndTest, fail_place::kRestoreRead);
    if (next.AtEnd()) break;
    line(next.Line());
  }
  files.CloseFile(kInputFile, fail_place::kRestoreInputOpen);
}

// Where the plan's readings of the input fail.
constexpr gcode::InputReadPlaces kRestoreReading{
    fail_place::kRestoreInputOpen, fail_place::kRestoreEndTest, fail_place::kRestoreRead};

// Reads every line of `fileName` through `fileSystem` into `line` with its
// block, read ahead on a thread of the stream's own; stops once the copy no
// longer waits for `plan`.
template <typename LineHandler>
void ReadInputBlocks(FileSystem& fileSystem, const std::string& fileName, const PlannedCuts& plan,
                     LineHandler&& line) {
  gcode::BlockStream lines(fileSystem, fileName, kRestoreReading);
  LineView view;
  const gcode::Block* block = nullptr;
  while (true) {
    plan.StopIfAsked();
    if (!lines.Next(view, block)) break;
    line(*block);
  }
}

// The cuts of the parts: each at the latest restorable line at or before
// the limit's cut, once a line comes that the part cannot hold. Only the
// latest restorable line is kept: when a line overflows the part, every
// line before it is at or before the limit's cut.
class CutPlanner {
 public:
  CutPlanner(std::uint64_t first, std::uint64_t later) : capacity_(first), later_(later) {}

  // Before input line `number` is followed.
  void LineComes(std::uint64_t number) {
    while (number - partStart_ + 1 > capacity_ && cuts_.size() < kLastPartNumber) {
      const std::uint64_t limitLine = partStart_ + capacity_ - 1;
      const bool restorablePlace = lastRestorable_ >= partStart_ && lastRestorable_ <= limitLine;
      const std::uint64_t cut = restorablePlace ? lastRestorable_ : limitLine;
      cuts_.push_back(cut);
      if (!restorablePlace) atLimit_.push_back(cuts_.size());
      partStart_ = cut + 1;
      capacity_ = later_;
    }
  }
  void Restorable(std::uint64_t number) { lastRestorable_ = number; }

  const std::vector<std::uint64_t>& Cuts() const { return cuts_; }
  const std::vector<std::size_t>& AtLimit() const { return atLimit_; }

 private:
  std::uint64_t partStart_ = 1;
  std::uint64_t capacity_;
  std::uint64_t later_;
  std::uint64_t lastRestorable_ = 0;  // 0: none yet
  std::vector<std::uint64_t> cuts_;
  std::vector<std::size_t> atLimit_;
};

}  // namespace

std::optional<std::string_view> WhyNotRestorable(const ModalState& state, bool placeKnown) {
  if (state.compensation.code != 40) return "cutter compensation is in force";
  if (state.cycle.code >= 81 && state.cycle.code <= 89) return "a drilling cycle is in force";
  if (state.motion.code != 0 && state.motion.code != 1) return "an arc is in force";
  if (state.workOffset.code == 92) return "a preset (G92) is in force";
  if (state.spindle.code == 19) return "the spindle is oriented (M19)";
  if (state.extraAxis != 0) return "an axis the header does not restore has moved";
  if (!placeKnown) return "the program does not say where the tool is";
  return std::nullopt;
}

namespace {

// The header of the part after a cut, from the state at the cut.
PolicyHeader RestoringHeader(const RestoreState& restore) {
  PolicyHeader header;
  if (std::optional<std::vector<std::string>> lines = RestoringHeaderLines(restore)) {
    header.lines = std::move(*lines);
  }
  header.firstBlockNumber = kRestoredFirstBlock;
  header.retractWords = "G90G00Z" + CoordinateText(restore.clearance);
  return header;
}

}  // namespace

void RestorePolicy::Prepare(const SplitState& state) {
  cuts_.Start([this, fileName = std::string(state.inputFileName),
               maxBlock = static_cast<double>(state.maxBlock)] { Plan(fileName, maxBlock); });
}

bool RestorePolicy::StartNextPartNow(const SplitState&) { return cuts_.CutAfter(++copied_); }

void RestorePolicy::PartClosing(const SplitState&) { ++partsClosed_; }

const PolicyHeader* RestorePolicy::HeaderAtCut(const SplitState&) {
  // The limit closes a part only where the plan cuts it: the plan cuts at
  // the limit's line too, when no restorable line comes before it.
  return cuts_.HeaderOf(partsClosed_ - 1);
}

void RestorePolicy::Plan(const std::string& fileName, double maxBlock) {
  const double m = std::floor(maxBlock);
  const std::uint64_t first = CapacityOf(m + 2);
  const std::uint64_t later = CapacityOf(m - static_cast<double>(kRestoredFirstBlock) + 1);

  // The cuts, and the calls and jumps read on the way. A program with any is
  // planned again once the lines they land on are known: no cut between a
  // call or jump and its target. Most programs have none, which is looked
  // for beside the first plan: once it is known, that plan is the last, and
  // tells its cuts to the copy as it decides them.
  std::vector<FlowReference> flow;
  SideQuestion callsOrJumps([this, &fileName] {
    return InputNamesBlocks(fileSystem_, fileName, kRestoreReading, cuts_);
  });
  // The state at each cut is taken as the plan passes the cut's line; only
  // a cut at the limit of a part whose limit the plan had passed before it
  // knew where the part began is left for a pass of its own.
  std::vector<std::optional<RestoreState>> cutStates;
  std::size_t told = 0;
  std::uint64_t linesRead = 0;
  // Tells the cuts as they are decided once `tellOnceNo` is known to be no
  // (from the start when null).
  const auto planCuts = [&](bool noteFlow, SideQuestion* tellOnceNo) {
    bool tell = tellOnceNo == nullptr;
    CutPlanner planner(first, later);
    ProgramModel model(settings_.startState);
    KeptState lastRestorable;
    cutStates.clear();
    ReadInputBlocks(fileSystem_, fileName, cuts_, [&](const gcode::Block& block) {
      planner.LineComes(model.Number() + 1);
      for (std::size_t cut = cutStates.size(); cut < planner.Cuts().size(); ++cut) {
        const std::vector<std::size_t>& atLimitParts = planner.AtLimit();
        if (!std::binary_search(atLimitParts.begin(), atLimitParts.end(), cut + 1)) {
          cutStates.push_back(lastRestorable.Settled());
        } else if (planner.Cuts()[cut] == model.Number()) {
          cutStates.push_back(model.State(clearance_));
        } else {
          cutStates.push_back(std::nullopt);
        }
      }
      if (!tell) tell = tellOnceNo->AnswerIfKnown() == false;
      for (; tell && told < cutStates.size() && cutStates[told]; ++told) {
        cuts_.Add(planner.Cuts()[told], RestoringHeader(*cutStates[told]));
      }
      model.Line(block);
      if (noteFlow && model.Effect().flowCode != 0 && flow.size() < kMaxFollowedReferences) {
        if (const std::optional<double> target = NamedBlock(model.CurrentBlock())) {
          flow.push_back({model.Number(), *target});
        }
      }
      if (!WhyNotRestorable(model.Program(), model.PlaceKnown()) &&
          CrossedReference(flow, model.Number()) == nullptr) {
        planner.Restorable(model.Number());
        model.Keep(lastRestorable, clearance_);
      }
    });
    linesRead = model.Number();
    return planner;
  };
  CutPlanner planner = planCuts(true, &callsOrJumps);
  if (!flow.empty()) {
    FlowTargets targets(flow);
    gcode::Block block;
    std::uint64_t number = 0;
    ReadInput(fileSystem_, fileName, &cuts_, [&](LineView view) {
      gcode::ReadBlockReadingPast(view, block);
      targets.Line(block, ++number);
    });
    planner = planCuts(false, nullptr);
  }
  const std::vector<std::uint64_t>& cutLines = planner.Cuts();
  if (std::any_of(cutStates.begin(), cutStates.end(),
                  [](const std::optional<RestoreState>& state) { return !state; })) {
    ProgramModel model(settings_.startState);
    std::size_t cut = 0;
    ReadInput(fileSystem_, fileName, &cuts_, [&](LineView view) {
      model.Line(view);
      for (; cut < cutLines.size() && cutLines[cut] == model.Number(); ++cut) {
        if (!cutStates[cut]) cutStates[cut] = model.State(clearance_);
      }
    });
  }
  for (; told < cutStates.size(); ++told) {
    cuts_.Add(cutLines[told], RestoringHeader(*cutStates[told]));
  }
  cuts_.Finish(linesRead, planner.AtLimit());
}

void FromLinePolicy::Prepare(const SplitState& state) {
  const std::string fileName(state.inputFileName);
  ProgramModel model(settings_.startState);
  // The latest line after which a header can rebuild the state, before the
  // line to start at.
  std::uint64_t restorable = 0;
  std::optional<std::string_view> why = "the program has not said where the tool is";
  std::uint64_t lines = 0;
  ReadInput(fileSystem_, fileName, nullptr, [&](LineView view) {
    if (++lines >= line_) return;
    model.Line(view);
    why = WhyNotRestorable(model.Program(), model.PlaceKnown());
    if (!why && model.Number() + 1 < line_) restorable = model.Number();
  });
  if (lines < line_) {
    throw FromLineRefused{line_, "the input has only " + std::to_string(lines) + " lines", 0};
  }
  if (why) throw FromLineRefused{line_, std::string(*why), restorable == 0 ? 0 : restorable + 1};
  const RestoreState restore = model.State(clearance_);
  if (std::optional<std::vector<std::string>> lines = RestoringHeaderLines(restore)) {
    header_.lines = std::move(*lines);
  }
  header_.firstBlockNumber = kRestoredFirstBlock;
}
