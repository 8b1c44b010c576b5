// The X, Y and Z texts a header after a line would carry, as the split's
// tracking takes them (the value bytes after the first letter of the axis
// outside comments, in the last line that has one), for a search that
// reads each line's block too. The block tells most lines apart at once:
// a line of words alone holds a capital X exactly where it has an X word,
// whose number begins with a value byte, so it sets the X text exactly
// when the block has an X word, from the letter of its first X word; only
// the other lines are searched byte by byte, by the tracking's own routine.
// Each text is taken from the last line that sets it, by the tracking's
// routine, only when asked, or when the room of the lines is due.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "gcode/block_reader.h"
#include "split/split_state.h"
#include "textfile/line_view.h"

class HeaderAxisTexts final : public LineViewKeeper {
 public:
  HeaderAxisTexts() = default;
  HeaderAxisTexts(const HeaderAxisTexts&) = delete;
  HeaderAxisTexts& operator=(const HeaderAxisTexts&) = delete;

  // Takes `line`, read into `block`; the line must stay valid until the
  // next ViewsDue or Texts.
  void Note(LineView line, const gcode::Block& block) {
    if (!block.wordsOnly) return NoteSearching(line);
    // Written out for each axis: a loop over the three is not unrolled, and
    // this runs for most lines of a program.
    NoteWord(0, line, block);
    NoteWord(1, line, block);
    NoteWord(2, line, block);
  }

  // The texts as the tracking of every line so far leaves them.
  const std::array<AxisText, kAxisCount>& Texts() {
    TakeTexts();
    return tracked_.axisText;
  }

  // The lines' room is due: the texts are taken from them now.
  void ViewsDue() noexcept override { TakeTexts(); }

 private:
  void NoteSearching(LineView line);
  void TakeTexts() noexcept;
  // The first letter of the axis in a line of words alone is that of its
  // first word, whose number begins right after it.
  void NoteWord(std::size_t axis, LineView line, const gcode::Block& block) {
    if (!block.Has(axisLetters[axis])) return;
    const char* const number = block.Find(axisLetters[axis])->text.data();
    Set(axis, line, static_cast<std::size_t>(number - line.data()) - 1);
  }
  void Set(std::size_t axis, LineView line, std::size_t letterIndex) {
    setter_[axis] = Setter{line.Bytes(), letterIndex};
    pending_ |= 1u << axis;
  }

  // A line that sets an axis's text, and the index of the letter whose
  // value it takes.
  struct Setter {
    std::string_view line;
    std::size_t letterIndex = 0;
  };

  SplitState tracked_;
  // For each axis the last line noted that sets its text, where bit `axis`
  // of pending_ says one was noted since the texts were last taken.
  std::array<Setter, kAxisCount> setter_{};
  unsigned pending_ = 0;
};
