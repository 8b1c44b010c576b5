// The modal state of the control as the program text sets it, block by
// block: what is in force after each line, and the line that put it in
// force, so that a difference can be traced back to the block that caused it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gcode/block_reader.h"
#include "textfile/short_copy.h"

namespace gcode {

// The line of a setting that no line of the program made: the state the
// control is assumed to start in.
inline constexpr std::uint64_t kStartStateLine = 0;

// A G or M code in force, and the line that set it.
struct CodeSetting {
  int code = 0;
  std::uint64_t line = kStartStateLine;
};

// The text of a value as written ("1100.", "08"). Nearly every one is a few
// bytes long and is kept in place, so that taking the value of an F, S, T or
// D word, as a fifth of a program's lines do, costs a short copy rather than
// a string's general assignment; a longer one is kept in a string.
class ValueText {
 public:
  ValueText() = default;
  // Made from a text implicitly, as a string would be.
  ValueText(std::string_view text) { *this = text; }                  // NOLINT
  ValueText(const char* text) : ValueText(std::string_view(text)) {}  // NOLINT

  ValueText& operator=(std::string_view text) {
    if (text.size() <= kInlineBytes) {
      short_copy::Copy(inline_, text.data(), text.size());
      size_ = static_cast<std::uint8_t>(text.size());
      if (!long_.empty()) long_.clear();
    } else {
      long_.assign(text);
    }
    return *this;
  }

  std::string_view View() const {
    return long_.empty() ? std::string_view(inline_, size_) : std::string_view(long_);
  }
  operator std::string_view() const { return View(); }

  // Also for two value texts, the second taken as its view.
  friend bool operator==(const ValueText& a, std::string_view b) { return a.View() == b; }

 private:
  static constexpr std::size_t kInlineBytes = 22;
  char inline_[kInlineBytes] = {};
  std::uint8_t size_ = 0;
  std::string long_;  // a text longer than kInlineBytes, which is never empty
};

// A word's value in force (T, D, S, F), as its text, and the line that set
// it; `set` is false while no line has given one.
struct ValueSetting {
  bool set = false;
  ValueText text;
  std::uint64_t line = kStartStateLine;

  // Only worked out when asked, as most values are never compared.
  double Value() const { return NumberValue(text); }
};

// Where the tool is on one axis, in absolute program units. An absolute
// move keeps the word's text and leaves the arithmetic until the value is
// asked for, since most positions are passed by without being looked at.
class AxisPosition {
 public:
  // Read once, when first asked: a rapid's height is asked at every block
  // until the next move changes it.
  double Value() const {
    if (pendingLength_ != 0) {
      value_ = NumberValue(std::string_view(pending_, pendingLength_));
      pendingLength_ = 0;
    }
    return value_;
  }
  // `readablePast`: kLineViewSlack readable bytes follow the line `text`
  // lies in (Block::readablePast).
  void MoveTo(std::string_view text, bool readablePast = false);
  void MoveBy(std::string_view text);

 private:
  static constexpr std::size_t kPendingBytes = 23;
  mutable double value_ = 0;
  char pending_[kPendingBytes] = {};
  mutable unsigned char pendingLength_ = 0;
};

// The axes the restart does not bring back, A, B, C, U, V and W (in that
// order, bit i for axis i): where each was first put and where it is now.
// An axis written once and never moved again matters at no cut; one moved
// away from that first value matters until it is back there.
struct ExtraAxes {
  static constexpr std::string_view kLetters = "ABCUVW";
  std::array<double, 6> first{};
  std::array<double, 6> at{};
  std::array<std::uint64_t, 6> movedLine{};  // the word that moved it from its first value
  std::uint8_t seen = 0;                     // a word of the axis came
  std::uint8_t away = 0;                     // it stands elsewhere than its first value
};

struct Position {
  AxisPosition x, y, z;
  bool zKnown = false;  // no Z word yet: the height is whatever the machine had
};

struct ModalState {
  CodeSetting motion{0};         // G00 rapid, G01 line, G02/G03 arcs
  CodeSetting cycle{80};         // G80 none, G81 to G89 a drilling cycle
  CodeSetting distance{90};      // G90 absolute, G91 incremental
  CodeSetting units{71};         // G70 inch, G71 metric
  CodeSetting plane{17};         // G17 XY, G18 ZX, G19 YZ
  CodeSetting compensation{40};  // G40 off, G41 left, G42 right
  CodeSetting feedMode{94};      // G94 per minute, G95 per revolution, G93 inverse time
  CodeSetting spindle{5};        // M03, M04, M05 stopped, M19 oriented
  CodeSetting coolant{9};        // M07, M08 on, M09 off
  CodeSetting workOffset{0};     // 0 none, else the G code that set a shift or offset
  // The tool in the spindle: the T that the last tool change (M06) loaded,
  // not the last T word, which only selects the next tool.
  ValueSetting tool;
  ValueSetting selectedTool;  // the last T word: the tool the next M06 loads
  ValueSetting corrector;     // D
  ValueSetting speed;         // S
  ValueSetting feed;          // F
  ExtraAxes extraAxes;
  // The first of the extra axes that stands away from its first value (0
  // for none), and the line that moved it there.
  char extraAxis = 0;
  std::uint64_t extraAxisLine = kStartStateLine;
  // The last tool change (an M06 word).
  std::uint64_t toolChangeLine = kStartStateLine;

  Position position;
  // The last block that moved: its kind (0 rapid, 1 feed, 8 a cycle), whether
  // it moved in X or Y, and the height it ended at.
  int lastMotionKind = -1;
  bool lastMotionSideways = false;
  std::uint64_t lastMotionLine = kStartStateLine;
};

// Whether a code of the cycle group starts a drilling cycle (G80 ends one).
constexpr bool IsCycle(int code) { return code >= 81 && code <= 89; }

// What a block did that the state alone does not keep.
struct BlockEffect {
  bool moves = false;         // an axis word X, Y or Z under a motion or a cycle
  bool feeds = false;         // it moves at a feed (G01 to G03) rather than rapid
  bool arc = false;           // it moves along an arc
  bool cycle = false;         // it runs a drilling cycle
  bool motionWord = false;    // it has a G00 to G03 or a cycle code of its own
  bool planeWord = false;     // it has a G17, G18 or G19
  bool feedWord = false;      // it has an F word
  bool toolChange = false;    // it has an M06 word
  bool spindleStart = false;  // it has an M03 or M04 word
  int flowCode = 0;           // 77 or 79 when it calls or jumps
  // It holds a G or M code or an address whose effect this state does not
  // follow (ModelsWord): the state after it may not be the control's.
  bool unreadWord = false;
  // Its G codes below 128 whose values are whole (WholeCode), bit c of word
  // c / 64 for G c, and the last of G98 and G99 in it (0: neither), for
  // what follows the tool's place from the same block.
  std::array<std::uint64_t, 2> gCodes{};
  int retractCode = 0;

  bool HasG(int code) const { return (gCodes[code / 64] >> (code % 64) & 1) != 0; }
};

// Applies the words of `block`, read from input line `line`, to `state`.
// Each G and M code changes only its own group, as the table of codes in
// modal_state.cpp says; a code the table does not know changes nothing here.
BlockEffect ApplyBlock(ModalState& state, const Block& block, std::uint64_t line);

// ApplyBlock taking every word in the order written, without the look-up
// by letter: the reference the look-up is held to.
BlockEffect ApplyBlockWordByWord(ModalState& state, const Block& block, std::uint64_t line);

// False for a word whose effect ApplyBlock does not follow: a G or M code
// outside its table (G43, G20, G28, M98, ...), or an address of no meaning
// to it (E, H, L, O, P, Q).
bool ModelsWord(const Word& word);

// What a G or M code is as a start state: kState for a code of a group a
// control can be in when a program starts (G90, G54, M05, ...), else why not.
enum class StartStateCode {
  kState,
  kUnread,        // ApplyBlock does not model it
  kAction,        // it does something once (G04, G77, M00, M06) and is no state
  kNeedsValues,   // G59, G92: a shift or preset is nothing without its values
  kStoppedByEnd,  // M03, M04, M07, ...: the M02 of the part before stops them
};
StartStateCode StartStateCodeOf(char letter, std::string_view text);

// The state a control is assumed to start a program in: G90, G17, G40, G80,
// G94, G71, spindle stopped, coolant off, no offset.
ModalState DefaultStartState();

// The state a part after the first begins in, before its header: the
// modal groups of `startState`, the spindle and coolant stopped by the
// previous part's M02, and the tool in the spindle and the tool selected
// as the previous part left them at `cut`.
ModalState PartStartState(const ModalState& startState, const ModalState& cut);

// The text of a code as a program writes it: "G91", "M05".
std::string CodeText(char letter, int code);

}  // namespace gcode
