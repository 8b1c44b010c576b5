// Program-number and axis tracking: what the restart header of a later part
// needs to know about the program copied so far.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "split/split_state.h"
#include "textfile/byte_masks.h"
#include "textfile/line_view.h"

// A comment, from a "(" to the next ")" or to the end of the line when none
// follows, is never searched: its text is no word of the program.

// Reads currentLine. When it holds a "%" outside its comments, sets
// programNumber to the value of the up to seven digits right after the first
// such "%"; no digit there (a "%" followed by another byte, or ending the
// line) gives 0. Raises no error (the store of at most seven digits cannot
// overflow).
void ScanProgramNumber(SplitState& state);

// Reads currentLine. For X, Y and Z in that order, runs ReadAxisValue at the
// first occurrence of that capital letter outside the line's comments, if
// any; later occurrences are never looked at. Raises no error.
void ScanAxisWords(SplitState& state);

// Whether ScanAxisWords sets the text of `axis` (0 for X, 1 for Y, 2 for Z)
// from `line`: its first letter of the axis outside comments is followed by
// a value byte.
bool SetsAxisText(std::string_view line, std::size_t axis);

// The index of the letter of `axis` in `line` whose value ScanAxisWords
// takes, when it sets the axis's text (SetsAxisText); npos otherwise.
std::size_t SettingAxisLetter(std::string_view line, std::size_t axis);

// axis: 0 for X, 1 for Y, 2 for Z; letterIndex: the 0-based index of that
// letter in currentLine. When the byte after the letter is a value byte
// (+ , - . / or a digit), sets axisText[axis] to the run of up to nine value
// bytes that starts there, unchanged; otherwise leaves it as it was.
void ReadAxisValue(SplitState& state, std::size_t axis, std::size_t letterIndex);

// How the copy loop tracks the lines it copies, and with that which of its
// steps it takes: the routines as they are defined, or their fast paths.
enum class TrackingMode {
  // Each line is tracked as it comes (ScanProgramNumber, then ScanAxisWords),
  // renumbered by RenumberBlock, and read and written through the file
  // table: the routines as they are defined, and the reference for the
  // other mode.
  kEveryLine,
  // The lines are only noted, and tracked when a header needs the values or
  // the file layer is about to reuse their room: only a header reads what
  // tracking sets, and most lines set nothing that a later line does not set
  // again. Lines are renumbered by RenumberLineView, and read and written on
  // the files' own objects. The run's own mode.
  kLeftForLater,
};

// Lines whose tracking may be left for later, at most.
inline constexpr std::size_t kMaxUntrackedLines = 1024;

// The tracking of the copy loop's lines, and the owner of the lines whose
// tracking is left for later. As keeper of the input's line views it catches
// up before the file layer reuses their room.
class Tracking final : public LineViewKeeper {
 public:
  explicit Tracking(SplitState& state) : state_(state) {}
  Tracking(const Tracking&) = delete;
  Tracking& operator=(const Tracking&) = delete;

  // Takes the line just stored in currentLine, as the file layer gave it,
  // and tracks it in `mode`: at once, or noted for CatchUp (with every place
  // for noted lines taken, it catches up first). A noted line must stay
  // valid until the next catching up. Raises no error. A template, so that
  // the copy loop of each mode has no test of the mode on every line.
  template <TrackingMode mode>
  void Note(LineView line) {
    if constexpr (mode == TrackingMode::kEveryLine) {
      TrackCurrentLine();
    } else {
      NoteSearched(line, byte_masks::HoldsReadingPast(line, '%'));
    }
  }

  // Notes `line` as Note does when tracking is left for later, for a caller
  // that has searched it for a "%" already: `mayHoldPercent` is false only
  // when the line holds none. Most lines hold none, and catching up then
  // looks for the program number only in the lines that may.
  void NoteSearched(LineView line, bool mayHoldPercent) {
    if (lineCount_ == lines_.size()) CatchUp();
    if (mayHoldPercent) {
      percentFrom_ = std::min(percentFrom_, lineCount_);
      percentTo_ = lineCount_ + 1;
    }
    lines_[lineCount_++] = line;
  }

  // Sets programNumber and axisText as ScanProgramNumber and ScanAxisWords
  // run on every line noted since the last catching up, in the order they
  // came, would have set them, and forgets those lines; currentLine is as it
  // was. Raises no error.
  void CatchUp() noexcept;

  // The file layer's notice: the noted lines are due.
  void ViewsDue() noexcept override { CatchUp(); }

  // Lines noted and not yet tracked.
  std::size_t NotedLineCount() const { return lineCount_; }

  // The line noted last, which catching up before it was noted never
  // forgets; only while a line has been noted since the tracking was made.
  LineView LastNoted() const { return lines_[lineCount_ - 1]; }

 private:
  void TrackCurrentLine();

  SplitState& state_;
  std::array<LineView, kMaxUntrackedLines> lines_;  // the lines noted, oldest first
  std::size_t lineCount_ = 0;
  // Noted lines outside [percentFrom_, percentTo_) hold no "%".
  std::size_t percentFrom_ = kMaxUntrackedLines;
  std::size_t percentTo_ = 0;
};
