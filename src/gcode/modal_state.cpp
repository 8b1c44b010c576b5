#include "gcode/modal_state.h"

#include <array>
#include <optional>

namespace gcode {

namespace {

// The groups of the modal G and M codes, by code. A code without a group is
// left alone here: it changes nothing this state follows.
using Group = CodeSetting ModalState::*;
constexpr int kCodeTableSize = 100;

constexpr std::array<Group, kCodeTableSize> kGCodeGroups = [] {
  std::array<Group, kCodeTableSize> groups{};
  for (const int code : {0, 1, 2, 3}) groups[code] = &ModalState::motion;
  for (const int code : {90, 91}) groups[code] = &ModalState::distance;
  for (const int code : {70, 71}) groups[code] = &ModalState::units;
  for (const int code : {17, 18, 19}) groups[code] = &ModalState::plane;
  for (const int code : {40, 41, 42}) groups[code] = &ModalState::compensation;
  for (const int code : {93, 94, 95}) groups[code] = &ModalState::feedMode;
  return groups;
}();

constexpr std::array<Group, kCodeTableSize> kMCodeGroups = [] {
  std::array<Group, kCodeTableSize> groups{};
  for (const int code : {3, 4, 5, 19}) groups[code] = &ModalState::spindle;
  for (const int code : {7, 8, 9}) groups[code] = &ModalState::coolant;
  return groups;
}();

bool IsCycle(int code) { return code >= 81 && code <= 89; }

bool IsExtraAxis(char letter) {
  return letter == 'A' || letter == 'B' || letter == 'C' || letter == 'U' || letter == 'V' ||
         letter == 'W';
}

void SetValue(ValueSetting& setting, std::string_view text, std::uint64_t line) {
  setting.set = true;
  setting.text.assign(text);
  setting.line = line;
}

// The code of a G or M word in the tables, or -1.
int TableCode(std::string_view text) {
  const std::optional<int> code = WholeCode(text);
  return code && *code < kCodeTableSize ? *code : -1;
}

// The effect of the block's G words on the state.
void ApplyGWord(ModalState& state, int code, const Block& block, std::uint64_t line,
                BlockEffect& effect, bool& offsetCode, bool& speedLimit) {
  if (const Group group = kGCodeGroups[code]) {
    state.*group = CodeSetting{code, line};
    if (group == &ModalState::motion) {
      effect.motionWord = true;
      state.cycle = CodeSetting{80, line};  // a motion code ends a cycle
    }
    if (group == &ModalState::plane) effect.planeWord = true;
    return;
  }
  switch (code) {
    case 80:
      state.cycle = CodeSetting{80, line};
      break;
    case 53:
      state.workOffset = CodeSetting{0, line};
      break;
    case 54:
      state.workOffset = CodeSetting{54, line};
      break;
    case 59:
    case 92:
      // Their axis words give the shift or the preset, not a move; G92 with
      // S limits the spindle speed instead.
      offsetCode = true;
      if (code == 92 && block.Has('S')) {
        speedLimit = true;
      } else {
        state.workOffset = CodeSetting{code, line};
      }
      break;
    case 77:
    case 79:
      effect.flowCode = code;
      break;
    default:
      if (IsCycle(code)) {
        state.cycle = CodeSetting{code, line};
        effect.motionWord = true;
      }
      break;
  }
}

}  // namespace

void AxisPosition::MoveTo(std::string_view text) {
  if (text.size() <= kPendingBytes) {
    text.copy(pending_, text.size());
    pendingLength_ = static_cast<unsigned char>(text.size());
  } else {
    value_ = NumberValue(text);
    pendingLength_ = 0;
  }
}

void AxisPosition::MoveBy(std::string_view text) {
  value_ = Value() + NumberValue(text);
  pendingLength_ = 0;
}

BlockEffect ApplyBlock(ModalState& state, const Block& block, std::uint64_t line) {
  BlockEffect effect;
  bool offsetCode = false;
  bool speedLimit = false;
  // The modal codes first, as the control takes the block's mode before its moves.
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    const Word& word = block.words[i];
    if (word.letter == 'G') {
      const int code = TableCode(word.text);
      if (code >= 0) ApplyGWord(state, code, block, line, effect, offsetCode, speedLimit);
    } else if (word.letter == 'M') {
      const int code = TableCode(word.text);
      if (code < 0) continue;
      if (const Group group = kMCodeGroups[code]) state.*group = CodeSetting{code, line};
      if (code == 3 || code == 4) effect.spindleStart = true;
      if (code == 6) {
        effect.toolChange = true;
        state.toolChangeLine = line;
      }
    }
  }
  const bool incremental = state.distance.code == 91;
  bool axisWord = false;
  bool sideways = false;
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    const Word& word = block.words[i];
    switch (word.letter) {
      case 'T':
        SetValue(state.tool, word.text, line);
        effect.toolChange = true;
        state.toolChangeLine = line;
        break;
      case 'D':
        SetValue(state.corrector, word.text, line);
        break;
      case 'S':
        if (!speedLimit) SetValue(state.speed, word.text, line);
        break;
      case 'F':
        SetValue(state.feed, word.text, line);
        effect.feedWord = true;
        break;
      case 'X':
      case 'Y':
      case 'Z': {
        if (offsetCode) break;
        axisWord = true;
        AxisPosition* axis = &state.position.z;
        if (word.letter == 'Z') {
          // A cycle's Z is the depth it drills to and comes back from.
          if (IsCycle(state.cycle.code)) break;
          state.position.zKnown = true;
        } else {
          sideways = true;
          axis = word.letter == 'X' ? &state.position.x : &state.position.y;
        }
        if (incremental) {
          axis->MoveBy(word.text);
        } else {
          axis->MoveTo(word.text);
        }
        break;
      }
      default:
        if (IsExtraAxis(word.letter)) {
          state.extraAxis = word.letter;
          state.extraAxisLine = line;
        }
        break;
    }
  }
  if (axisWord) {
    effect.moves = true;
    effect.cycle = IsCycle(state.cycle.code);
    effect.arc = !effect.cycle && (state.motion.code == 2 || state.motion.code == 3);
    effect.feeds = !effect.cycle && state.motion.code != 0;
    state.lastMotionKind = effect.cycle ? 8 : state.motion.code == 0 ? 0 : 1;
    state.lastMotionSideways = sideways;
    state.lastMotionLine = line;
  }
  return effect;
}

ModalState DefaultStartState() { return ModalState{}; }

std::string CodeText(char letter, int code) {
  std::string text(1, letter);
  if (code < 10) text += '0';
  text += std::to_string(code);
  return text;
}

}  // namespace gcode
