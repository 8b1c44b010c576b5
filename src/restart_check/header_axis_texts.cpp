/*
 * Remembers the last line that sets each axis's text and reads the values only when they are
 * taken.
 */
#include "restart_check/header_axis_texts.h"

#include <string_view>

#include "split/tracking.h"

void HeaderAxisTexts::NoteSearching(LineView line) {
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    const std::size_t letterIndex = SettingAxisLetter(line.Bytes(), axis);
    if (letterIndex != std::string_view::npos) Set(axis, line, letterIndex);
  }
}

void HeaderAxisTexts::TakeTexts() noexcept {
  if (pending_ == 0) return;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    if ((pending_ >> axis & 1u) == 0) continue;
    tracked_.currentLine = setter_[axis].line;
    ReadAxisValue(tracked_, axis, setter_[axis].letterIndex);
  }
  // With no bit pending, the old line views left in setter_ are not read again.
  pending_ = 0;
  tracked_.currentLine = {};
}
