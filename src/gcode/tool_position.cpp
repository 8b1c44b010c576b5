#include "gcode/tool_position.h"

#include <array>
#include <bit>
#include <optional>

#include "textfile/short_copy.h"

namespace gcode {

namespace {

constexpr std::size_t kZ = 2;
// The bit of X in Block::letters, and its place in Block::firstWord.
constexpr auto kFirstAxisBit = static_cast<std::size_t>(kPositionLetters[0] - 'A');

// The index of an axis letter, or kPositionAxes for another letter: X, Y
// and Z follow one another in the code.
std::size_t AxisIndex(char letter) {
  static_assert(kPositionLetters[1] == kPositionLetters[0] + 1 &&
                kPositionLetters[2] == kPositionLetters[0] + 2);
  const auto index =
      static_cast<std::size_t>(static_cast<unsigned char>(letter - kPositionLetters[0]));
  return index < kPositionAxes ? index : kPositionAxes;
}

// What the G words of a block do to the meaning of its axis words.
struct AxisWordMeaning {
  bool machine = false;    // G52
  bool reference = false;  // G28
  bool preset = false;     // G92 without S: the axis words name the place the tool is
  bool shift = false;      // G59: the axis words shift the origin
  bool datum = false;      // G53 or G54: the datum shift is switched
  int retract = 0;         // 98 or 99 when the block has one
};

// Every code it looks at is one of ToolPosition::kPlaceCodes.
AxisWordMeaning MeaningOf(const Block& block, const BlockEffect& effect) {
  AxisWordMeaning meaning;
  meaning.machine = effect.HasG(52);
  meaning.reference = effect.HasG(28);
  meaning.preset = effect.HasG(92) && !block.Has('S');
  meaning.shift = effect.HasG(59);
  meaning.datum = effect.HasG(53) || effect.HasG(54);
  meaning.retract = effect.retractCode;
  return meaning;
}

// What an axis word of a block does to the place of its axis.
struct AxisWordAction {
  enum Kind { kNone, kLose, kMoveTo, kMoveBy } kind = kNone;
  UnknownCause cause = UnknownCause::kNoMoveYet;  // of kLose
};

AxisWordAction ActionOf(const AxisWordMeaning& meaning, const BlockEffect& effect, bool incremental,
                        bool holeDepth) {
  if (meaning.machine) return {AxisWordAction::kLose, UnknownCause::kMachineMove};
  if (meaning.reference) return {AxisWordAction::kLose, UnknownCause::kReferenceReturn};
  if (meaning.shift) return {AxisWordAction::kLose, UnknownCause::kOriginShift};
  if (meaning.preset || (effect.moves && !incremental && !holeDepth)) {
    return {AxisWordAction::kMoveTo};
  }
  if (effect.moves && !holeDepth) return {AxisWordAction::kMoveBy};
  return {};
}

}  // namespace

std::string_view UnknownCauseText(UnknownCause cause) {
  switch (cause) {
    case UnknownCause::kNoMoveYet:
      return "no line has moved it yet";
    case UnknownCause::kMachineMove:
      return "a move in machine coordinates (G52)";
    case UnknownCause::kReferenceReturn:
      return "a return to the reference point (G28)";
    case UnknownCause::kOriginShift:
      return "a shift of the origin (G59, G53, G54)";
    case UnknownCause::kIncrementalCycle:
      return "a drilling cycle's hole under G91";
    case UnknownCause::kNotExact:
      return "a value that cannot be followed exactly";
  }
  return "";
}

void AxisPlace::Take(const std::optional<ExactDecimal>& value) const {
  pendingLength_ = 0;
  known_ = value.has_value();
  if (value) {
    value_ = *value;
  } else {
    cause_ = UnknownCause::kNotExact;
  }
}

void AxisPlace::ReadPending() const {
  Take(ExactDecimal::FromText(std::string_view(pending_, pendingLength_)));
}

void AxisPlace::MoveToCopying(std::string_view text, std::uint64_t line) {
  line_ = line;
  if (text.size() <= kPendingBytes) {
    short_copy::Copy(pending_, text.data(), text.size());
    pendingLength_ = static_cast<unsigned char>(text.size());
    return;
  }
  Take(ExactDecimal::FromText(text));
}

void AxisPlace::MoveBy(std::string_view text, std::uint64_t line) {
  Settle();
  if (!known_) return;
  const std::optional<ExactDecimal> step = ExactDecimal::FromText(text);
  const std::optional<ExactDecimal> sum = step ? value_.Plus(*step) : std::nullopt;
  if (!sum) return Lose(UnknownCause::kNotExact, line);
  value_ = *sum;
  line_ = line;
}

void AxisPlace::Lose(UnknownCause cause, std::uint64_t line) {
  pendingLength_ = 0;
  known_ = false;
  cause_ = cause;
  line_ = line;
}

void ToolPosition::NoteMoves(const Block& block, bool incremental, std::uint64_t line) {
  // The axes that have a word, one bit each from X on.
  for (std::uint32_t axes = PositionAxesOf(block.letters); axes != 0; axes &= axes - 1) {
    const auto index = static_cast<std::size_t>(std::countr_zero(axes));
    const std::string_view text = block.words[block.firstWord[kFirstAxisBit + index]].text;
    if (incremental) {
      axes_[index].MoveBy(text, line);
    } else {
      axes_[index].MoveTo(text, line, block.readablePast);
    }
  }
}

void ToolPosition::NoteWithCodes(const Block& block, const ModalState& after,
                                 const BlockEffect& effect, std::uint64_t line) {
  const AxisWordMeaning meaning = MeaningOf(block, effect);
  if (meaning.retract != 0) returnToR_ = meaning.retract == 99;
  const bool cycle = IsCycle(after.cycle.code);
  if (cycle && !cycleOn_) {
    cycleStart_ = axes_[kZ];
    cycleR_ = AxisPlace{};
  }
  cycleOn_ = cycle;
  const bool incremental = after.distance.code == 91;
  if (meaning.datum) {
    for (AxisPlace& axis : axes_) axis.Lose(UnknownCause::kOriginShift, line);
  }
  if (cycle) {
    if (const Word* r = block.Find('R')) {
      if (incremental) {
        cycleR_.MoveBy(r->text, line);
      } else {
        cycleR_.MoveTo(r->text, line);
      }
    }
  }
  // What the block's axis words do, the same for X and Y; a cycle's Z is
  // the depth of its hole, not where the tool stays.
  const AxisWordAction sideways = ActionOf(meaning, effect, incremental, false);
  const AxisWordAction height = ActionOf(meaning, effect, incremental, effect.cycle);
  const auto noteAxisWord = [&](std::size_t index, const Word& word) {
    const AxisWordAction& action = index == kZ ? height : sideways;
    AxisPlace& axis = axes_[index];
    switch (action.kind) {
      case AxisWordAction::kNone:
        break;
      case AxisWordAction::kLose:
        axis.Lose(action.cause, line);
        break;
      case AxisWordAction::kMoveTo:
        axis.MoveTo(word.text, line);
        break;
      case AxisWordAction::kMoveBy:
        axis.MoveBy(word.text, line);
        break;
    }
  };
  if ((block.repeated & kAxisLetters) == 0) {
    // Each axis once: the words are looked up by letter, and the axes,
    // each its own, are followed in any order.
    if ((block.letters & kAxisLetters) != 0) {
      for (std::size_t index = 0; index < kPositionAxes; ++index) {
        if (const Word* word = block.Find(kPositionLetters[index])) noteAxisWord(index, *word);
      }
    }
  } else {
    for (std::size_t i = 0; i < block.wordCount; ++i) {
      const std::size_t index = AxisIndex(block.words[i].letter);
      if (index != kPositionAxes) noteAxisWord(index, block.words[i]);
    }
  }
  if (effect.cycle && !meaning.machine && !meaning.reference) {
    // The hole is drilled and the tool comes back up: to the R plane under
    // G99, else to the height the cycle started from.
    if (incremental) {
      axes_[kZ].Lose(UnknownCause::kIncrementalCycle, line);
    } else {
      axes_[kZ] = returnToR_ ? cycleR_ : cycleStart_;
      if (axes_[kZ].Known()) axes_[kZ].SetLine(line);
    }
  }
}

}  // namespace gcode
