#include "gcode/modal_state.h"

#include <array>
#include <initializer_list>
#include <optional>

#include "textfile/short_copy.h"

namespace gcode {

namespace {

using Group = CodeSetting ModalState::*;
constexpr int kCodeTableSize = 100;

// What a G or M code does to the state. A code the walk cannot be sure of
// on this control is unread: it is followed as changing nothing, and said.
enum class CodeAction : unsigned char {
  kUnread,
  kNone,          // it changes nothing followed here: a dwell, an exact stop
  kGroup,         // it is the new code of its group
  kMotion,        // a motion mode, which also ends a drilling cycle
  kCycle,         // G80 ends a drilling cycle, G81 to G89 start one
  kOffsetOff,     // G53
  kOffsetOn,      // G54
  kShift,         // G59, G92: their axis words give a shift or preset, not a move
  kFlow,          // G77 calls, G79 jumps
  kStop,          // M00, M01, M02: the spindle and the coolant stop
  kSpindleStart,  // M03, M04
  kToolChange,    // M06: the selected tool goes into the spindle, which stops
};

struct CodeRow {
  CodeAction action = CodeAction::kUnread;
  Group group = nullptr;  // of kGroup, kMotion, kCycle, kSpindleStart
};

using CodeTable = std::array<CodeRow, kCodeTableSize>;

constexpr void Set(CodeTable& table, std::initializer_list<int> codes, CodeAction action,
                   Group group = nullptr) {
  for (const int code : codes) table[code] = CodeRow{action, group};
}

// G00 to G99 as this control reads them. G20/G21, G28, G43, G55-G58 and the
// others left unread mean other things on other controls, or nothing here.
constexpr CodeTable kGCodes = [] {
  CodeTable table{};
  Set(table, {0, 1, 2, 3}, CodeAction::kMotion, &ModalState::motion);
  Set(table, {4, 9}, CodeAction::kNone);
  // A move in machine coordinates and the return plane of the drilling
  // cycles change no group here; the tool's place follows them.
  Set(table, {52, 98, 99}, CodeAction::kNone);
  Set(table, {17, 18, 19}, CodeAction::kGroup, &ModalState::plane);
  Set(table, {40, 41, 42}, CodeAction::kGroup, &ModalState::compensation);
  Set(table, {53}, CodeAction::kOffsetOff);
  Set(table, {54}, CodeAction::kOffsetOn);
  Set(table, {59, 92}, CodeAction::kShift);
  Set(table, {70, 71}, CodeAction::kGroup, &ModalState::units);
  Set(table, {77, 79}, CodeAction::kFlow);
  Set(table, {80, 81, 82, 83, 84, 85, 86, 87, 88, 89}, CodeAction::kCycle, &ModalState::cycle);
  Set(table, {90, 91}, CodeAction::kGroup, &ModalState::distance);
  Set(table, {93, 94, 95}, CodeAction::kGroup, &ModalState::feedMode);
  return table;
}();

// M00 to M99: the codes of the ISO list whose meaning every control shares.
// The rest are the machine maker's (clamps, gears, overrides) or mean
// different things on different controls (M30, M98, M99), and left unread.
constexpr CodeTable kMCodes = [] {
  CodeTable table{};
  Set(table, {0, 1, 2}, CodeAction::kStop);
  Set(table, {3, 4}, CodeAction::kSpindleStart, &ModalState::spindle);
  Set(table, {5, 19}, CodeAction::kGroup, &ModalState::spindle);
  Set(table, {6}, CodeAction::kToolChange);
  Set(table, {7, 8, 9}, CodeAction::kGroup, &ModalState::coolant);
  return table;
}();

// The addresses other than G and M: those the state follows or that change
// nothing it follows (N, the arc's I, J, K and R), the extra axes, and those
// it does not read. One look-up a word, as every word of a program passes.
enum class AddressKind : unsigned char { kRead, kUnread, kExtraAxis };

constexpr std::array<AddressKind, 26> kAddresses = [] {
  std::array<AddressKind, 26> kinds{};
  for (const char letter : std::string_view("EHLOPQ")) kinds[letter - 'A'] = AddressKind::kUnread;
  for (const char letter : ExtraAxes::kLetters) kinds[letter - 'A'] = AddressKind::kExtraAxis;
  return kinds;
}();

void SetValue(ValueSetting& setting, std::string_view text, std::uint64_t line) {
  setting.set = true;
  setting.text = text;
  setting.line = line;
}

// The row of a G or M word of that code, or none for a code outside the tables.
const CodeRow* RowOf(char letter, std::optional<int> code) {
  if (!code || *code >= kCodeTableSize) return nullptr;
  const CodeRow& row = (letter == 'G' ? kGCodes : kMCodes)[*code];
  return row.action == CodeAction::kUnread ? nullptr : &row;
}

const CodeRow* RowOf(char letter, std::string_view text) { return RowOf(letter, WholeCode(text)); }

// What the block's codes leave for its other words to do.
struct CodeOutcome {
  bool offsetCode = false;  // the axis words give an offset, not a move
  bool speedLimit = false;  // the S word limits the speed instead of setting it
  bool toolChange = false;
};

void ApplyCode(ModalState& state, const CodeRow& row, int code, const Block& block,
               std::uint64_t line, BlockEffect& effect, CodeOutcome& outcome) {
  switch (row.action) {
    case CodeAction::kUnread:
    case CodeAction::kNone:
      break;
    case CodeAction::kGroup:
      state.*row.group = CodeSetting{code, line};
      if (row.group == &ModalState::plane) effect.planeWord = true;
      break;
    case CodeAction::kMotion:
      state.motion = CodeSetting{code, line};
      state.cycle = CodeSetting{80, line};
      effect.motionWord = true;
      break;
    case CodeAction::kCycle:
      state.cycle = CodeSetting{code, line};
      if (IsCycle(code)) effect.motionWord = true;
      break;
    case CodeAction::kOffsetOff:
      state.workOffset = CodeSetting{0, line};
      break;
    case CodeAction::kOffsetOn:
      state.workOffset = CodeSetting{code, line};
      break;
    case CodeAction::kShift:
      // G92 with S limits the spindle speed instead.
      outcome.offsetCode = true;
      if (code == 92 && block.Has('S')) {
        outcome.speedLimit = true;
      } else {
        state.workOffset = CodeSetting{code, line};
      }
      break;
    case CodeAction::kFlow:
      effect.flowCode = code;
      break;
    case CodeAction::kStop:
      state.spindle = CodeSetting{5, line};
      state.coolant = CodeSetting{9, line};
      break;
    case CodeAction::kSpindleStart:
      state.spindle = CodeSetting{code, line};
      effect.spindleStart = true;
      break;
    case CodeAction::kToolChange:
      outcome.toolChange = true;
      break;
  }
}

// Where an extra axis word leaves its axis, and whether that is away from
// the axis's first value.
void MoveExtraAxis(ModalState& state, std::size_t axis, std::string_view text, bool incremental,
                   std::uint64_t line) {
  ExtraAxes& axes = state.extraAxes;
  const auto bit = static_cast<std::uint8_t>(1u << axis);
  const double value = NumberValue(text);
  // An increment before any absolute value moves from wherever the axis is,
  // which is taken as its first value.
  const double before = (axes.seen & bit) != 0 ? axes.at[axis] : 0;
  const double to = incremental ? before + value : value;
  if ((axes.seen & bit) == 0) {
    axes.seen |= bit;
    axes.first[axis] = incremental ? 0 : to;
    axes.at[axis] = axes.first[axis];
  }
  if (to != axes.at[axis]) axes.movedLine[axis] = line;
  axes.at[axis] = to;
  if (to != axes.first[axis]) {
    axes.away |= bit;
  } else {
    axes.away &= static_cast<std::uint8_t>(~bit);
  }
  state.extraAxis = 0;
  state.extraAxisLine = kStartStateLine;
  for (std::size_t i = 0; i < ExtraAxes::kLetters.size(); ++i) {
    if ((axes.away & (1u << i)) == 0) continue;
    state.extraAxis = ExtraAxes::kLetters[i];
    state.extraAxisLine = axes.movedLine[i];
    break;
  }
}

}  // namespace

void AxisPosition::MoveTo(std::string_view text, bool readablePast) {
  // Most texts are short and have room after them: one step copies them.
  static_assert(short_copy::kStep <= kPendingBytes, "a step stays in the pending text");
  if (readablePast && text.size() <= short_copy::kStep) {
    short_copy::CopyInSteps(pending_, text.data(), text.size());
    pendingLength_ = static_cast<unsigned char>(text.size());
  } else if (text.size() <= kPendingBytes) {
    short_copy::Copy(pending_, text.data(), text.size());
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

namespace {

// A G or M word, which the control takes before the block's moves.
inline void ApplyCodeWord(ModalState& state, const Word& word, const Block& block,
                          std::uint64_t line, BlockEffect& effect, CodeOutcome& outcome) {
  const std::optional<int> code = CodeOf(word);
  if (word.letter == 'G' && code && *code < 128) {
    effect.gCodes[static_cast<std::size_t>(*code / 64)] |= std::uint64_t{1} << (*code % 64);
    if (*code == 98 || *code == 99) effect.retractCode = *code;
  }
  if (const CodeRow* row = RowOf(word.letter, code)) {
    ApplyCode(state, *row, *code, block, line, effect, outcome);
  } else {
    effect.unreadWord = true;
  }
}

void ApplyCodes(ModalState& state, const Block& block, std::uint64_t line, BlockEffect& effect,
                CodeOutcome& outcome) {
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    const Word& word = block.words[i];
    if (word.letter == 'G' || word.letter == 'M') {
      ApplyCodeWord(state, word, block, line, effect, outcome);
    }
  }
}

// What the words after the codes find and leave.
struct WordPass {
  bool offsetCode = false;
  bool speedLimit = false;
  bool incremental = false;
  bool axisWord = false;
  bool sideways = false;
};

// An X, Y or Z word.
inline void MoveAxis(ModalState& state, AxisPosition& axis, std::string_view text, WordPass& pass) {
  if (pass.offsetCode) return;
  pass.axisWord = true;
  if (&axis == &state.position.z) {
    // A cycle's Z is the depth it drills to and comes back from.
    if (IsCycle(state.cycle.code)) return;
    state.position.zKnown = true;
  } else {
    pass.sideways = true;
  }
  if (pass.incremental) {
    axis.MoveBy(text);
  } else {
    axis.MoveTo(text);
  }
}

// One word other than G and M.
void ApplyWord(ModalState& state, const Word& word, std::uint64_t line, WordPass& pass,
               BlockEffect& effect) {
  switch (word.letter) {
    case 'T':
      SetValue(state.selectedTool, word.text, line);
      break;
    case 'D':
      SetValue(state.corrector, word.text, line);
      break;
    case 'S':
      if (!pass.speedLimit) SetValue(state.speed, word.text, line);
      break;
    case 'F':
      SetValue(state.feed, word.text, line);
      effect.feedWord = true;
      break;
    case 'X':
      MoveAxis(state, state.position.x, word.text, pass);
      break;
    case 'Y':
      MoveAxis(state, state.position.y, word.text, pass);
      break;
    case 'Z':
      MoveAxis(state, state.position.z, word.text, pass);
      break;
    case 'G':
    case 'M':
      break;
    default:
      switch (kAddresses[word.letter - 'A']) {
        case AddressKind::kRead:
          break;
        case AddressKind::kUnread:
          effect.unreadWord = true;
          break;
        case AddressKind::kExtraAxis:
          MoveExtraAxis(state, ExtraAxes::kLetters.find(word.letter), word.text, pass.incremental,
                        line);
          break;
      }
      break;
  }
}

inline WordPass StartWordPass(const ModalState& state, const CodeOutcome& outcome) {
  WordPass pass;
  pass.offsetCode = outcome.offsetCode;
  pass.speedLimit = outcome.speedLimit;
  pass.incremental = state.distance.code == 91;
  return pass;
}

inline void FinishBlock(ModalState& state, std::uint64_t line, const CodeOutcome& outcome,
                        const WordPass& pass, BlockEffect& effect) {
  // The tool change takes the T of its own block, or the last one before it;
  // without any T selected the spindle holds an unknown tool. It stops the
  // spindle, unless the block starts it again.
  if (outcome.toolChange) {
    effect.toolChange = true;
    state.toolChangeLine = line;
    state.tool = state.selectedTool;
    state.tool.line = line;
    if (!effect.spindleStart) state.spindle = CodeSetting{5, line};
  }
  if (pass.axisWord) {
    effect.moves = true;
    effect.cycle = IsCycle(state.cycle.code);
    effect.arc = !effect.cycle && (state.motion.code == 2 || state.motion.code == 3);
    effect.feeds = !effect.cycle && state.motion.code != 0;
    state.lastMotionKind = effect.cycle ? 8 : state.motion.code == 0 ? 0 : 1;
    state.lastMotionSideways = pass.sideways;
    state.lastMotionLine = line;
  }
}

constexpr std::uint32_t kCodeLetters = LettersOf("GM");
// The words whose effect is each letter's own: taken in any order, they
// leave the same state, as long as no letter comes twice.
constexpr std::uint32_t kValueLetters = LettersOf("TDSF");
constexpr std::uint32_t kAxisLetters = LettersOf("XYZ");
constexpr std::uint32_t kUnreadLetters = LettersOf("EHLOPQ");
constexpr std::uint32_t kExtraAxisLetters = LettersOf(ExtraAxes::kLetters);

// The letters of a plain move: a motion code, the axes, a feed, the arc's
// centre or radius, and N, none of them in the way of another.
constexpr std::uint32_t kMoveLetters = LettersOf("GNXYZFIJKR");

// A block of a plain move, as most of a program's blocks are: letters of
// kMoveLetters, each once, and a G word, if any, of a motion code read with
// the word. Takes the steps of ApplyBlock that such a block has, and gives
// false, with nothing changed, for a G word of another code.
bool ApplyMove(ModalState& state, const Block& block, std::uint64_t line, BlockEffect& effect) {
  if (block.Has('G')) {
    const int code = block.Find('G')->shortCode;
    if (code > 3) return false;
    effect.gCodes[0] |= std::uint64_t{1} << code;
    state.motion = CodeSetting{code, line};
    state.cycle = CodeSetting{80, line};
    effect.motionWord = true;
  }
  if (block.Has('F')) {
    SetValue(state.feed, block.Find('F')->text, line);
    effect.feedWord = true;
  }
  if ((block.letters & kAxisLetters) == 0) return true;
  const bool incremental = state.distance.code == 91;
  const auto move = [&](AxisPosition& axis, char letter) {
    if (incremental) {
      axis.MoveBy(block.Find(letter)->text);
    } else {
      axis.MoveTo(block.Find(letter)->text, block.readablePast);
    }
  };
  if (block.Has('X')) move(state.position.x, 'X');
  if (block.Has('Y')) move(state.position.y, 'Y');
  const bool cycle = IsCycle(state.cycle.code);
  // A cycle's Z is the depth it drills to and comes back from.
  if (block.Has('Z') && !cycle) {
    state.position.zKnown = true;
    move(state.position.z, 'Z');
  }
  effect.moves = true;
  effect.cycle = cycle;
  effect.arc = !cycle && (state.motion.code == 2 || state.motion.code == 3);
  effect.feeds = !cycle && state.motion.code != 0;
  state.lastMotionKind = cycle ? 8 : state.motion.code == 0 ? 0 : 1;
  state.lastMotionSideways = (block.letters & (LetterBit('X') | LetterBit('Y'))) != 0;
  state.lastMotionLine = line;
  return true;
}

// ApplyBlockWordByWord into `effect`.
void ApplyWordByWord(ModalState& state, const Block& block, std::uint64_t line,
                     BlockEffect& effect) {
  CodeOutcome outcome;
  ApplyCodes(state, block, line, effect, outcome);
  WordPass pass = StartWordPass(state, outcome);
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    ApplyWord(state, block.words[i], line, pass, effect);
  }
  FinishBlock(state, line, outcome, pass, effect);
}

// A block that holds each letter once, other than G and M, and no extra
// axis: its words are looked up by letter, and N, I, J, K and R, which
// change nothing here, are passed over.
void ApplyByLetter(ModalState& state, const Block& block, std::uint64_t line, BlockEffect& effect) {
  CodeOutcome outcome;
  if ((block.repeated & kCodeLetters) != 0) {
    ApplyCodes(state, block, line, effect, outcome);
  } else {
    // One G word and one M word at most: the M codes change no group a G
    // code changes, so the two are taken in either order.
    if (block.Has('G')) ApplyCodeWord(state, *block.Find('G'), block, line, effect, outcome);
    if (block.Has('M')) ApplyCodeWord(state, *block.Find('M'), block, line, effect, outcome);
  }
  if ((block.letters & kUnreadLetters) != 0) effect.unreadWord = true;
  WordPass pass = StartWordPass(state, outcome);
  const std::uint32_t letters = block.letters;
  const auto text = [&block](char letter) { return block.Find(letter)->text; };
  if ((letters & kValueLetters) != 0) {
    if (block.Has('T')) SetValue(state.selectedTool, text('T'), line);
    if (block.Has('D')) SetValue(state.corrector, text('D'), line);
    if (block.Has('S') && !pass.speedLimit) SetValue(state.speed, text('S'), line);
    if (block.Has('F')) {
      SetValue(state.feed, text('F'), line);
      effect.feedWord = true;
    }
  }
  if ((letters & kAxisLetters) != 0) {
    if (block.Has('X')) MoveAxis(state, state.position.x, text('X'), pass);
    if (block.Has('Y')) MoveAxis(state, state.position.y, text('Y'), pass);
    if (block.Has('Z')) MoveAxis(state, state.position.z, text('Z'), pass);
  }
  FinishBlock(state, line, outcome, pass, effect);
}

}  // namespace

BlockEffect ApplyBlockWordByWord(ModalState& state, const Block& block, std::uint64_t line) {
  BlockEffect effect;
  ApplyWordByWord(state, block, line, effect);
  return effect;
}

// One effect, returned from every path, which the caller's own room holds.
BlockEffect ApplyBlock(ModalState& state, const Block& block, std::uint64_t line) {
  BlockEffect effect;
  if (block.repeated == 0 && (block.letters & ~kMoveLetters) == 0 &&
      ApplyMove(state, block, line, effect)) {
    return effect;
  }
  if ((block.repeated & ~kCodeLetters) != 0 || (block.letters & kExtraAxisLetters) != 0) {
    ApplyWordByWord(state, block, line, effect);
  } else {
    ApplyByLetter(state, block, line, effect);
  }
  return effect;
}

bool ModelsWord(const Word& word) {
  if (word.letter == 'G' || word.letter == 'M') return RowOf(word.letter, word.text) != nullptr;
  return kAddresses[word.letter - 'A'] != AddressKind::kUnread;
}

StartStateCode StartStateCodeOf(char letter, std::string_view text) {
  const CodeRow* row = letter == 'G' || letter == 'M' ? RowOf(letter, text) : nullptr;
  if (row == nullptr) return StartStateCode::kUnread;
  switch (row->action) {
    case CodeAction::kGroup:
      if (row->group == &ModalState::spindle || row->group == &ModalState::coolant) {
        const int code = *WholeCode(text);
        return code == 5 || code == 9 ? StartStateCode::kState : StartStateCode::kStoppedByEnd;
      }
      return StartStateCode::kState;
    case CodeAction::kMotion:
    case CodeAction::kCycle:
    case CodeAction::kOffsetOff:
    case CodeAction::kOffsetOn:
      return StartStateCode::kState;
    case CodeAction::kShift:
      return StartStateCode::kNeedsValues;
    case CodeAction::kSpindleStart:
      return StartStateCode::kStoppedByEnd;
    default:
      return StartStateCode::kAction;
  }
}

ModalState DefaultStartState() { return ModalState{}; }

ModalState PartStartState(const ModalState& startState, const ModalState& cut) {
  ModalState state = startState;
  state.spindle = CodeSetting{5, kStartStateLine};
  state.coolant = CodeSetting{9, kStartStateLine};
  state.tool = cut.tool;
  state.selectedTool = cut.selectedTool;
  return state;
}

std::string CodeText(char letter, int code) {
  std::string text(1, letter);
  if (code < 10) text += '0';
  text += std::to_string(code);
  return text;
}

}  // namespace gcode
