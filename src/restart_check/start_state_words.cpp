/*
 * Reads the words as a single block, checks every word of it, and only then applies the block to
 * the caller's state, so a refusal leaves that state as it was.
 */
#include "restart_check/start_state_words.h"

#include <array>

#include "gcode/block_reader.h"

namespace {

using gcode::StartStateCode;

struct Refusal {
  StartStateCode kind;
  std::string_view why;
};

// Only the kinds to refuse stand here: a kind without an entry is accepted.
constexpr std::array kRefusals = {
    Refusal{StartStateCode::kUnread, "the check does not model it, so it cannot start from it"},
    Refusal{StartStateCode::kAction, "it does something once and is no state a control starts in"},
    Refusal{StartStateCode::kNeedsValues, "a shift or preset is nothing without its values"},
    Refusal{StartStateCode::kStoppedByEnd,
            "the M02 that ends each part stops the spindle and the coolant"},
};

}  // namespace

bool ReadStartState(std::string_view words, gcode::ModalState& state, std::string& problem) {
  const std::string prefix = "ncsplit: --start-state: ";
  gcode::Block block;
  gcode::ReadBlock(words, block);
  if (block.unreadText || block.programLine || block.blockDelete) {
    problem = prefix + "'" + std::string(words) + "' is not a list of words such as \"G70 G91\"\n";
    return false;
  }
  // The first refused word ends the check and is the one `problem` names: "G70 F100" gets past G70
  // and stops at F100. A D word skips the tests but stays in the block, so it is applied with the
  // rest.
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    const gcode::Word& word = block.words[i];
    const std::string written = word.letter + std::string(word.text);
    // A D word is the corrector the control has in force before the
    // program selects one.
    if (word.letter == 'D') continue;
    if (word.letter != 'G' && word.letter != 'M') {
      problem = prefix + written +
                ": only G and M codes and a D corrector are a start state (the header sets F"
                " and S, and the tool is the one the part before leaves)\n";
      return false;
    }
    const StartStateCode kind = gcode::StartStateCodeOf(word.letter, word.text);
    for (const Refusal& refusal : kRefusals) {
      if (refusal.kind != kind) continue;
      problem = prefix + written + ": " + std::string(refusal.why) + "\n";
      return false;
    }
  }
  // Applied under kStartStateLine instead of an input line's number; AddStartStateAdvice compares
  // a corrector finding's line with the same value.
  gcode::ApplyBlock(state, block, gcode::kStartStateLine);
  return true;
}
