// Small helpers for the console tests: rows written out as the text they
// hold, padded with blanks to the screen width.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_model.h"

// `text` placed at `column` of an otherwise blank row of `width` cells.
inline std::string RowWith(std::string_view text, int column = 1, int width = 80) {
  std::string row(static_cast<std::size_t>(width), ' ');
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row.substr(0, static_cast<std::size_t>(width));
}

inline std::string BlankRow(int width = 80) {
  return std::string(static_cast<std::size_t>(width), ' ');
}

// Fills every row with its own letter ('A' for row 1 ... 'Y' for row 25), so
// a scroll shows where each row went.
inline void FillRowsWithLetters(ScreenModel& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    screen.PlaceCursor(row, 1);
    screen.WriteCharacters(std::string(static_cast<std::size_t>(screen.screenWidth()) - 1,
                                       static_cast<char>('A' + row - 1)));
  }
}
