// The rules of the restart check: each compares the program's state at a cut
// with the state the next part's restart header gives, and says what differs.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "gcode/modal_state.h"
#include "restart_check/check_report.h"

// What the first blocks of the part after a cut do, run after its header.
struct NextPartStart {
  int motion = 1;             // the motion in force in the restarted part (the header's G01)
  bool cycle = false;         // a cycle in force in the restarted part
  bool feedWordSeen = false;  // an F word came in the part
  bool planeWordSeen = false;
  bool firstMotionSeen = false;
  bool firstMotionHasMotionWord = false;
  bool firstFeedSeen = false;
  bool firstFeedHasFeed = false;   // an F word came before it or in it
  bool arcOrCycleInPlane = false;  // an arc or a cycle before any plane word
  bool toolSelected = false;       // a T word came in the part
  bool toolChangeSeen = false;
  // The first tool change loads a tool selected before the part began.
  bool toolChangeTakesSelection = false;
};

// Follows one block of the part after a cut; `after` is the program's state
// after it.
void NoteNextPartBlock(NextPartStart& next, const gcode::BlockEffect& effect,
                       const gcode::ModalState& after, std::uint64_t line);

struct CutContext {
  const gcode::ModalState& program;  // at the cut
  const gcode::ModalState& restart;  // after the next part's header
  const NextPartStart& next;
  const HeaderTexts& header;
  double clearance;  // the height above which the tool is clear of the stock
};

struct RestartRule {
  std::string_view code;
  std::optional<Finding> (*check)(const CutContext& cut);
};

// The lines that last set the X, Y and Z texts the header carries.
struct HeaderTextLines {
  std::uint64_t x = kNoLine, y = kNoLine, z = kNoLine;
};

// Every rule, in the order the findings are listed.
std::span<const RestartRule> RestartRules();

// The findings of every rule at one cut.
std::vector<Finding> CheckCut(const CutContext& cut);
