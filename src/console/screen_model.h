// The character screen: 25 rows of `screenWidth` cells, each holding one code
// page 866 byte, and the cursor. Every character is light grey on black, so
// the cells hold no colour. Rows 1 to 24 scroll; row 25 never does.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr int kScreenRows = 25;
inline constexpr int kLastScrollingRow = 24;

// The rows of a screen, row 1 first, each exactly screenWidth bytes.
using ScreenSnapshot = std::array<std::string, kScreenRows>;

class ScreenModel {
 public:
  // screenWidth: 80 or 40 (std::invalid_argument otherwise). The screen
  // starts blank with the cursor hidden at row 1, column 1.
  explicit ScreenModel(int screenWidth);

  int screenWidth() const { return screenWidth_; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  bool cursorVisible() const { return cursorVisible_; }

  // True when row 1..25 and column 1..screenWidth name a cell.
  bool HoldsPosition(int row, int column) const;

  // The byte in a cell; std::out_of_range off the screen.
  char cell(int row, int column) const;
  // The screenWidth bytes of one row; std::out_of_range for a row outside 1..25.
  std::string_view RowBytes(int row) const;
  ScreenSnapshot Snapshot() const;

  // Puts each byte at the cursor and moves the cursor one column right; past
  // the last column it goes to column 1 and AdvanceRow runs. No overflow rule.
  void WriteCharacters(std::string_view text);
  // The move to the next row: rows 1 to 23 move down one; row 24 scrolls rows
  // 1 to 24 up by one and stays; row 25 goes to row 24 and scrolls the same
  // way, keeping its own content. The column is left as it is.
  void AdvanceRow();
  // Blanks every cell of rows 1 to 25; the cursor goes to row 1, column 1.
  void ClearScreen();
  // Sets the cursor; std::out_of_range off the screen (callers check first).
  void PlaceCursor(int row, int column);
  // One cell left; from column 1 to the last column of the row above; at
  // row 1, column 1 it stays.
  void MoveCursorLeft();
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

 private:
  void ScrollRegionUp();
  std::size_t CellIndex(int row, int column) const;

  int screenWidth_;
  std::string cells_;  // row 1 first, screenWidth bytes a row
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = false;
};
