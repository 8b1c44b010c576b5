// What the part after a cut does before its blocks depend on a state the
// restart left otherwise. A finding whose state the part sets again before
// any block depends on it, or whose part ends before such a block runs,
// changes nothing the machine does: it is a note, not a warning or an error.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gcode/modal_state.h"
#include "restart_check/check_report.h"

class LookAhead {
 public:
  // What is watched for: a state set again in the part.
  enum Setting {
    kDistance,
    kCycleEnd,
    kTool,
    kCorrector,
    kSpindle,
    kSpeed,
    kFeedMode,
    kPlane,
    kCoolant,
    kSettingCount,
  };
  // The blocks that depend on a state.
  enum Use {
    kAnyMove,     // any block that moves
    kFeedMove,    // a move into the material: a feed or a cycle's hole
    kSpindleUse,  // a block that starts the spindle or moves with it running
    kNoUse,       // only a part without any move leaves the state unused
    kUseCount,
  };

  // What one block does that is watched for: the settings it sets again
  // (bit s for Setting s) and the uses it is (bit u for Use u), worked out
  // once for every look-ahead that follows it.
  struct BlockSeen {
    std::uint32_t settings = 0;
    std::uint32_t uses = 0;
  };
  // The block of input line `line`; `after` is the program's state after it.
  static BlockSeen See(const gcode::BlockEffect& effect, const gcode::ModalState& after,
                       std::uint64_t line);

  // Follows one block of the part.
  void Note(const BlockSeen& block);
  void Note(const gcode::BlockEffect& effect, const gcode::ModalState& after, std::uint64_t line) {
    if (!Over()) Note(See(effect, after, line));
  }
  // Once every kind of use is seen, a setting seen later comes after its
  // use and changes no verdict: the rest of a long part costs nothing.
  bool Over() const {
    return firstUse_[kAnyMove] != 0 && firstUse_[kFeedMove] != 0 && firstUse_[kSpindleUse] != 0;
  }

  // Makes notes of the findings the part leaves without effect. With
  // `partEnded` the part is known to end where this has followed it to; else
  // a block not yet seen may still depend on the state.
  void Demote(std::vector<Finding>& findings, bool partEnded) const;
  // Whether Demote would leave none of `findings` an error or a warning.
  bool LeavesOnlyNotes(const std::vector<Finding>& findings, bool partEnded) const;

  // True once a move into the material is seen: every rule's verdict and
  // every note stand from here on (a speed not yet used stays a warning).
  bool Settled() const { return firstUse_[kFeedMove] != 0; }

 private:
  bool MakesNote(const Finding& finding, bool partEnded) const;

  std::uint64_t blocks_ = 0;
  // The ordinal of the block (1 for the part's first) where each was first
  // seen; 0 while not.
  std::array<std::uint64_t, kSettingCount> firstSet_{};
  std::array<std::uint64_t, kUseCount> firstUse_{};
};

// Whether a finding of `code` becomes a note when the next part sets its
// state again in time (and not only when that part has no move at all).
bool NextPartCanSetAgain(std::string_view code);

// No finding of error or warning level: a cut that reads clean.
bool IsClean(const std::vector<Finding>& findings);
