#include "gcode/tool_position.h"

#include <optional>

#include "textfile/short_copy.h"

namespace gcode {

namespace {

constexpr std::size_t kZ = 2;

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

void AxisPlace::Settle() const {
  if (pendingLength_ != 0) Take(ExactDecimal::FromText(std::string_view(pending_, pendingLength_)));
}

void AxisPlace::MoveTo(std::string_view text, std::uint64_t line) {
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

void ToolPosition::Note(const Block& block, const ModalState& after, const BlockEffect& effect,
                        std::uint64_t line) {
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
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    const Word& word = block.words[i];
    const std::size_t index = AxisIndex(word.letter);
    if (index == kPositionAxes) continue;
    AxisPlace& axis = axes_[index];
    if (meaning.machine) {
      axis.Lose(UnknownCause::kMachineMove, line);
    } else if (meaning.reference) {
      axis.Lose(UnknownCause::kReferenceReturn, line);
    } else if (meaning.shift) {
      axis.Lose(UnknownCause::kOriginShift, line);
    } else if (meaning.preset || (effect.moves && !incremental && !(effect.cycle && index == kZ))) {
      // A cycle's Z is the depth of its hole, not where the tool stays.
      axis.MoveTo(word.text, line);
    } else if (effect.moves && !(effect.cycle && index == kZ)) {
      axis.MoveBy(word.text, line);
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
