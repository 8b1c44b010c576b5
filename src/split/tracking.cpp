#include "split/tracking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "numtext/number_conversions.h"
#include "numtext/text_to_number.h"
#include "split/fail_places.h"
#include "textfile/byte_masks.h"
#include "textfile/byte_runs.h"
#include "textfile/line_view.h"

namespace {

constexpr std::size_t kMaxProgramDigits = 7;

// Value bytes: the codes 43 to 57, that is + , - . / and the digits.
constexpr unsigned char kFirstValueByte = '+';
constexpr unsigned char kLastValueByte = '9';

// The index of the first `letter` in `line`, or npos.
std::size_t FindFirst(std::string_view line, char letter, std::size_t from = 0) {
  if (from >= line.size()) return std::string_view::npos;
  const void* found = std::memchr(line.data() + from, letter, line.size() - from);
  return found == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
}

// The index of the first `letter` in `line` outside its comments, or npos.
// A comment runs from a "(" to the next ")", or to the end of the line when
// none follows: what a comment says of a pass or a tool ("(PASS 3 Z-LEVEL
// -2.5)", "(FEED 80%)") is no word of the program. Most lines hold no "(".
std::size_t FindFirstOutsideComments(std::string_view line, char letter) {
  std::size_t from = 0;
  while (true) {
    const std::size_t found = FindFirst(line, letter, from);
    if (found == std::string_view::npos) return found;
    const std::size_t opening = FindFirst(line.substr(0, found), '(', from);
    if (opening == std::string_view::npos) return found;
    const std::size_t closing = FindFirst(line, ')', opening + 1);
    if (closing == std::string_view::npos) return std::string_view::npos;
    from = closing + 1;
  }
}

// Whether `line` sets the program number: it holds a "%" outside its
// comments. Most lines hold no "%" at all, which the masks tell fastest.
bool SetsProgramNumber(std::string_view line) {
  return byte_masks::Holds(line, '%') &&
         FindFirstOutsideComments(line, '%') != std::string_view::npos;
}

// The same for a line view of the file layer, read past its end.
bool LineViewSetsProgramNumber(LineView line) {
  return byte_masks::HoldsReadingPast(line, '%') &&
         FindFirstOutsideComments(line.Bytes(), '%') != std::string_view::npos;
}

// The program number set by a line that holds a "%": the value of the up to
// seven digits right after its first "%".
Number ProgramNumberOf(std::string_view line) {
  // A "%" at the very end of the line (a bare "%" line opens and closes many
  // ISO programs) has no digits after it, like a "%" before any other byte.
  const std::string_view after = line.substr(FindFirstOutsideComments(line, '%') + 1);
  const std::size_t digits = LeadingRunLength(after, '0', '9', kMaxProgramDigits);
  return StoreNumber(TextToNumber(after.substr(0, digits)).value, fail_place::kProgramNumberStore);
}

// The value text `line` holds at the letter at letterIndex: the run of up to
// nine value bytes right after it, empty when none follows.
std::string_view AxisValueAt(std::string_view line, std::size_t letterIndex) {
  const std::string_view value = line.substr(letterIndex + 1);
  return value.substr(0,
                      LeadingRunLength(value, kFirstValueByte, kLastValueByte, kMaxAxisValueBytes));
}

// The last of `lines` that sets the program number, or null.
const LineView* LastSettingProgramNumber(std::span<const LineView> lines) {
  const LineView* last = nullptr;
  for (const LineView& line : lines) {
    if (LineViewSetsProgramNumber(line)) last = &line;
  }
  return last;
}

}  // namespace

std::size_t SettingAxisLetter(std::string_view line, std::size_t axis) {
  const std::size_t letterIndex = FindFirstOutsideComments(line, axisLetters[axis]);
  if (letterIndex == std::string_view::npos || AxisValueAt(line, letterIndex).empty()) {
    return std::string_view::npos;
  }
  return letterIndex;
}

bool SetsAxisText(std::string_view line, std::size_t axis) {
  return SettingAxisLetter(line, axis) != std::string_view::npos;
}

void ScanProgramNumber(SplitState& state) {
  if (SetsProgramNumber(state.currentLine))
    state.programNumber = ProgramNumberOf(state.currentLine);
}

void ScanAxisWords(SplitState& state) {
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    const std::size_t letterIndex = FindFirstOutsideComments(state.currentLine, axisLetters[axis]);
    if (letterIndex != std::string_view::npos) ReadAxisValue(state, axis, letterIndex);
  }
}

void ReadAxisValue(SplitState& state, std::size_t axis, std::size_t letterIndex) {
  const std::string_view value = AxisValueAt(state.currentLine, letterIndex);
  if (!value.empty()) state.axisText[axis] = value;
}

void Tracking::TrackCurrentLine() {
  ScanProgramNumber(state_);
  ScanAxisWords(state_);
}

// Tracking every line in turn leaves in each field what the last line that
// sets it put there, so only that line is tracked, by the same routine. For
// the axes the lines are looked at from the last one back, and only as far
// as the last line that sets each (mostly the last line or two); the "%" is
// rare, and only the lines noted as holding one may set the program number.
void Tracking::CatchUp() noexcept {
  const std::span<const LineView> lines(lines_.data(), lineCount_);
  const std::span<const LineView> mayHoldPercent =
      percentFrom_ < percentTo_ ? lines.subspan(percentFrom_, percentTo_ - percentFrom_)
                                : std::span<const LineView>();
  lineCount_ = 0;
  percentFrom_ = kMaxUntrackedLines;
  percentTo_ = 0;
  SplitState& state = state_;
  const std::string_view current = state.currentLine;
  if (const LineView* lastPercent = LastSettingProgramNumber(mayHoldPercent)) {
    state.currentLine = lastPercent->Bytes();
    ScanProgramNumber(state);
  }
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      const std::size_t letterIndex = SettingAxisLetter(line->Bytes(), axis);
      if (letterIndex == std::string_view::npos) continue;
      state.currentLine = line->Bytes();
      ReadAxisValue(state, axis, letterIndex);
      break;
    }
  }
  state.currentLine = current;
}
