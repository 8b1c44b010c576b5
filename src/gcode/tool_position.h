// Where the tool is on X, Y and Z in program coordinates, as the words of
// the program put it there: absolute under G90, summed under G91, at the
// return plane after a drilling cycle's hole, and unknown after a move the
// program coordinates do not follow (a move in machine coordinates, a
// reference return, a shift of the origin) until the next absolute move of
// that axis. The restart header drives the tool to the last X, Y and Z
// texts; this is what those texts have to agree with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gcode/block_reader.h"
#include "gcode/exact_decimal.h"
#include "gcode/modal_state.h"
#include "textfile/short_copy.h"

namespace gcode {

// Why an axis's place is unknown.
enum class UnknownCause {
  kNoMoveYet,         // no absolute move of the axis yet: wherever the machine had it
  kMachineMove,       // G52: a move in machine coordinates
  kReferenceReturn,   // G28: a return to the reference point
  kOriginShift,       // G59 with the axis, or G53 / G54 switching the datum shift
  kIncrementalCycle,  // a hole of a drilling cycle under G91
  kNotExact,          // a value or sum beyond what is held exactly
};

std::string_view UnknownCauseText(UnknownCause cause);

// Where the tool is on one axis. An absolute move keeps the word's text and
// reads it only when the place is asked for, as most places are passed by
// without being looked at.
class AxisPlace {
 public:
  bool Known() const {
    // Nine bytes of a number hold at most nine digits, which are always held
    // exactly: most places are known without being read.
    if (pendingLength_ != 0 && pendingLength_ <= kAlwaysExactBytes) return true;
    Settle();
    return known_;
  }
  // The place, when Known().
  const ExactDecimal& Value() const {
    Settle();
    return value_;
  }
  // Why it is not known, when not Known().
  UnknownCause Cause() const {
    Settle();
    return cause_;
  }
  // The line that moved it or lost it.
  std::uint64_t Line() const { return line_; }
  // The text of the absolute move that put it there, while it is still to
  // be read (a number text as the block reader reads one); empty once read.
  std::string_view UnreadText() const { return std::string_view(pending_, pendingLength_); }

  // `text` is a number text as the block reader reads one (IsNumberText);
  // `readablePast` as Block::readablePast.
  void MoveTo(std::string_view text, std::uint64_t line, bool readablePast = false) {
    // Most texts are short and have room after them: one step copies them,
    // here, where the walks call it for most lines.
    static_assert(short_copy::kStep <= kPendingBytes, "a step stays in the pending text");
    if (readablePast && text.size() <= short_copy::kStep) {
      line_ = line;
      short_copy::CopyInSteps(pending_, text.data(), text.size());
      pendingLength_ = static_cast<unsigned char>(text.size());
      return;
    }
    MoveToCopying(text, line);
  }
  // An increment from an unknown place leaves it unknown, for the same cause.
  void MoveBy(std::string_view text, std::uint64_t line);
  void Lose(UnknownCause cause, std::uint64_t line);
  void SetLine(std::uint64_t line) { line_ = line; }

 private:
  // MoveTo for a text without room after it, or a long one.
  void MoveToCopying(std::string_view text, std::uint64_t line);
  // Inline, as the place is asked for at every line and is mostly read.
  void Settle() const {
    if (pendingLength_ != 0) ReadPending();
  }
  void ReadPending() const;
  // The value read, or unknown when the text gave none.
  void Take(const std::optional<ExactDecimal>& value) const;

  static constexpr std::size_t kPendingBytes = 23;
  static constexpr std::size_t kAlwaysExactBytes = 9;
  mutable bool known_ = false;
  mutable ExactDecimal value_;
  mutable UnknownCause cause_ = UnknownCause::kNoMoveYet;
  mutable char pending_[kPendingBytes] = {};
  mutable unsigned char pendingLength_ = 0;
  std::uint64_t line_ = kStartStateLine;
};

inline constexpr std::size_t kPositionAxes = 3;
inline constexpr std::array<char, kPositionAxes> kPositionLetters = {'X', 'Y', 'Z'};

// The places of X, Y and Z, in that order.
using AxisPlaces = std::array<AxisPlace, kPositionAxes>;

// The axes among a block's letters (Block::letters), bit i for
// kPositionLetters[i]: X, Y and Z follow one another in the letters too.
constexpr std::uint32_t PositionAxesOf(std::uint32_t letters) {
  static_assert(kPositionLetters[1] == kPositionLetters[0] + 1 &&
                kPositionLetters[2] == kPositionLetters[0] + 2);
  return (letters >> (kPositionLetters[0] - 'A')) & ((1u << kPositionAxes) - 1);
}

class ToolPosition {
 public:
  // Follows `block` of input line `line`; `after` is the modal state once
  // ApplyBlock has applied it, `effect` what ApplyBlock said it did.
  void Note(const Block& block, const ModalState& after, const BlockEffect& effect,
            std::uint64_t line) {
    // Most blocks hold no code that changes what their axis words mean,
    // each axis once, outside a drilling cycle: their words move the tool.
    // Told apart here, where the walks call it for every line.
    if (!cycleOn_ && !IsCycle(after.cycle.code) && !HasPlaceCode(effect) &&
        (block.repeated & kAxisLetters) == 0) {
      if (effect.moves) NoteMoves(block, after.distance.code == 91, line);
      return;
    }
    NoteWithCodes(block, after, effect, line);
  }

  const AxisPlace& Axis(std::size_t index) const { return axes_[index]; }
  // Without the drilling cycle's places, which only following the next
  // blocks needs.
  const AxisPlaces& Axes() const { return axes_; }

 private:
  static constexpr std::uint32_t kAxisLetters = LettersOf("XYZ");
  // The G codes that change what a block's axis words do to the tool's
  // place, bit c of word c / 64 for G c as BlockEffect::gCodes holds them.
  static constexpr std::array<std::uint64_t, 2> kPlaceCodes = [] {
    std::array<std::uint64_t, 2> codes{};
    for (const int code : {28, 52, 53, 54, 59, 92, 98, 99}) {
      codes[static_cast<std::size_t>(code / 64)] |= std::uint64_t{1} << (code % 64);
    }
    return codes;
  }();
  static bool HasPlaceCode(const BlockEffect& effect) {
    return ((effect.gCodes[0] & kPlaceCodes[0]) | (effect.gCodes[1] & kPlaceCodes[1])) != 0;
  }

  // A block of moves alone, as most are, and every other block.
  void NoteMoves(const Block& block, bool incremental, std::uint64_t line);
  void NoteWithCodes(const Block& block, const ModalState& after, const BlockEffect& effect,
                     std::uint64_t line);

  AxisPlaces axes_;
  // The drilling cycle in force: the height it started from, its R plane,
  // and whether its holes return to that plane (G99) or to the start (G98).
  bool cycleOn_ = false;
  AxisPlace cycleStart_;
  AxisPlace cycleR_;
  bool returnToR_ = false;
};

}  // namespace gcode
