/*
 * Drives a text screen through cursor moves and writes, then reads back cells, whole rows, the
 * cursor and a snapshot. Rows and columns count from 1, and rows 1 to 24 form a region that
 * scrolls while row 25 stays where it is. The scrolling tests first give each row a letter of its
 * own, so the letter found in a row afterwards tells which row it came from.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "screen_test_support.h"

namespace {

TEST(ScreenModel, StartsBlankWithTheCursorHiddenAtTheTopLeft) {
  const ScreenModel screen(40);
  EXPECT_EQ(screen.screenWidth(), 40);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_FALSE(screen.cursorVisible());
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(screen.RowBytes(row), BlankRow(40)) << row;
}

TEST(ScreenModel, OnlyTheTwoTextWidthsExist) {
  EXPECT_THROW(ScreenModel(79), std::invalid_argument);
  EXPECT_THROW(ScreenModel(0), std::invalid_argument);
}

TEST(ScreenModel, ACharacterInTheLastColumnMovesTheCursorToTheNextRow) {
  ScreenModel screen(80);
  screen.PlaceCursor(3, 79);
  screen.WriteCharacters("ab");
  EXPECT_EQ(screen.cell(3, 79), 'a');
  EXPECT_EQ(screen.cell(3, 80), 'b');
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.WriteCharacters("c");
  EXPECT_EQ(screen.RowBytes(4), RowWith("c"));
}

TEST(ScreenModel, WritingPastTheEndOfRow24ScrollsRows1To24AndKeepsRow25) {
  ScreenModel screen(80);
  // The helper stops one cell short of the right edge. A row written to its last column would move
  // the cursor on by itself, and from row 24 that would scroll the letters just placed.
  FillRowsWithLetters(screen);
  screen.PlaceCursor(24, 79);
  // x and y take columns 79 and 80, and filling column 80 scrolls at once: row 24 goes up to row
  // 23 as 78 X and xy. The z then opens the new row 24, which leaves the cursor in column 2.
  screen.WriteCharacters("xyz");

  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(screen.RowBytes(row), RowWith(std::string(79, static_cast<char>('A' + row))))
        << "row " << row << " should hold what row " << row + 1 << " held";
  }
  EXPECT_EQ(screen.RowBytes(23), std::string(78, 'X') + "xy");
  EXPECT_EQ(screen.RowBytes(24), RowWith("z"));
  EXPECT_EQ(screen.RowBytes(25), RowWith(std::string(79, 'Y')));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(ScreenModel, AdvanceRowBelowRow24OnlyMovesDown) {
  ScreenModel screen(80);
  FillRowsWithLetters(screen);
  screen.PlaceCursor(23, 7);
  screen.AdvanceRow();
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 7);
  EXPECT_EQ(screen.RowBytes(1), RowWith(std::string(79, 'A')));
  EXPECT_EQ(screen.RowBytes(24), RowWith(std::string(79, 'X')));
}

TEST(ScreenModel, AdvanceRowFromRow25ScrollsTheRegionAndComesBackToRow24) {
  ScreenModel screen(40);
  FillRowsWithLetters(screen);
  screen.PlaceCursor(25, 1);
  // Row 25 lies outside the region and has no row below it: rows 2 to 24 move up by one, a blank
  // row 24 comes in, and the cursor goes there.
  screen.AdvanceRow();
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.RowBytes(1), RowWith(std::string(39, 'B'), 1, 40));
  EXPECT_EQ(screen.RowBytes(23), RowWith(std::string(39, 'X'), 1, 40));
  EXPECT_EQ(screen.RowBytes(24), BlankRow(40));
  EXPECT_EQ(screen.RowBytes(25), RowWith(std::string(39, 'Y'), 1, 40));
}

TEST(ScreenModel, ClearScreenBlanksRow25TooAndHomesTheCursor) {
  ScreenModel screen(80);
  FillRowsWithLetters(screen);
  screen.ClearScreen();
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(screen.RowBytes(row), BlankRow()) << row;
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenModel, MoveCursorLeftWrapsToTheRowAboveButNotPastTheTopLeft) {
  struct Row {
    int width, row, column, expectedRow, expectedColumn;
  };
  const Row rows[] = {
      {80, 5, 10, 5, 9},  // within the row
      {80, 5, 1, 4, 80},  // from column 1 to the last column of the row above
      {40, 2, 1, 1, 40}, {80, 25, 1, 24, 80},
      {80, 1, 1, 1, 1},  // the top-left corner does not move
  };
  for (const Row& r : rows) {
    ScreenModel screen(r.width);
    screen.PlaceCursor(r.row, r.column);
    screen.MoveCursorLeft();
    EXPECT_EQ(screen.cursorRow(), r.expectedRow)
        << "from " << r.row << "," << r.column << " width " << r.width;
    EXPECT_EQ(screen.cursorColumn(), r.expectedColumn)
        << "from " << r.row << "," << r.column << " width " << r.width;
  }
}

TEST(ScreenModel, CellsOffTheScreenDoNotExist) {
  ScreenModel screen(40);
  EXPECT_TRUE(screen.HoldsPosition(25, 40));
  EXPECT_FALSE(screen.HoldsPosition(26, 1));
  EXPECT_FALSE(screen.HoldsPosition(1, 41));
  EXPECT_FALSE(screen.HoldsPosition(0, 1));
  EXPECT_FALSE(screen.HoldsPosition(1, 0));
  EXPECT_THROW(static_cast<void>(screen.cell(1, 41)), std::out_of_range);
  EXPECT_THROW(static_cast<void>(screen.RowBytes(0)), std::out_of_range);
  EXPECT_THROW(screen.PlaceCursor(26, 1), std::out_of_range);
}

TEST(ScreenModel, SnapshotHoldsEveryRowInOrder) {
  ScreenModel screen(80);
  // The very last cell is the hard case: the byte must stay in row 25, index 24 of the snapshot,
  // whatever the cursor does after it.
  screen.PlaceCursor(25, 80);
  screen.WriteCharacters("\xE0");  // a code page 866 byte above 127 is stored as it is
  const ScreenSnapshot rows = screen.Snapshot();
  EXPECT_EQ(rows[0], BlankRow());
  EXPECT_EQ(rows[24], BlankRow().substr(0, 79) + "\xE0");
}

}  // namespace
