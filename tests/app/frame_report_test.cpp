/*
 * Checks the text of a run-time error report, where it lands on the screen, and the screen width
 * chosen for a terminal's size. The on-screen tests place the cursor, call ReportRunTimeError and
 * read the rows back from a ScreenModel, so no real terminal is needed.
 */
#include <gtest/gtest.h>

#include "app/frame.h"
#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "run_control/stop_request.h"
#include "screen_test_support.h"

namespace {

TEST(ErrorReportText, ReadsAsTheWorkedExample) {
  // "Error", a blank, 53, two blanks, "at pgm-ctr:", a blank, 791, a blank.
  EXPECT_EQ(ErrorReportText(53, 791), "Error 53  at pgm-ctr: 791 ");
}

TEST(ErrorReportText, PadsEveryNumberWithASignPositionAndATrailingBlank) {
  struct Row {
    int errorNumber;
    int failPosition;
    const char* expected;
  };
  const Row rows[] = {
      {5, 0, "Error 5  at pgm-ctr: 0 "},
      {64, 101, "Error 64  at pgm-ctr: 101 "},
      {255, 65535, "Error 255  at pgm-ctr: 65535 "},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ErrorReportText(row.errorNumber, row.failPosition), row.expected)
        << "error " << row.errorNumber << " at " << row.failPosition;
  }
}

// Gives each test a fresh 80-column screen. The console is built from screen and keys, so they
// must be declared before it: members are constructed in order of declaration.
class ErrorReportOnScreen : public ::testing::Test {
 protected:
  ScreenModel screen{80};
  StringKeySource keys{std::string()};
  ScreenConsole console{screen, keys};
};

TEST_F(ErrorReportOnScreen, StartsOnTheNextRowEvenFromColumnOne) {
  // After the line end of the name entry the cursor stands on row 11.
  screen.PlaceCursor(11, 1);
  ReportRunTimeError(console, RunTimeError(53, FailPlace{791}));
  EXPECT_EQ(screen.RowBytes(11), BlankRow());
  EXPECT_EQ(screen.RowBytes(12), RowWith("Error 53  at pgm-ctr: 791 "));
  // No line end after the report: the cursor stays right behind it.
  EXPECT_EQ(screen.cursorRow(), 12);
  // The report is 26 characters long with its trailing blank and starts in column 1, so the cursor
  // rests in column 27.
  EXPECT_EQ(screen.cursorColumn(), 27);
}

TEST_F(ErrorReportOnScreen, IsWrittenDespiteAPendingBreakAndLeavesItPending) {
  screen.PlaceCursor(14, 40);
  stop_request::breakPending = 1;
  ReportRunTimeError(console, RunTimeError(6, FailPlace{117}));
  EXPECT_EQ(stop_request::breakPending, 1);
  // The flag outlives the fixture; left set, it would still be pending in later tests of the same
  // process.
  stop_request::ClearStopRequests();
  EXPECT_EQ(screen.RowBytes(15), RowWith("Error 6  at pgm-ctr: 117 "));
}

TEST_F(ErrorReportOnScreen, FromRow24ScrollsTheRegionFirst) {
  FillRowsWithLetters(screen);
  screen.PlaceCursor(24, 5);
  ReportRunTimeError(console, RunTimeError(61, FailPlace{135}));
  // The rows start as A to Y. One scroll of rows 1 to 24 brings B to row 1 and X to row 23, while
  // row 25, outside the region, keeps its Y.
  EXPECT_EQ(screen.RowBytes(1), RowWith(std::string(79, 'B')));
  EXPECT_EQ(screen.RowBytes(23), RowWith(std::string(79, 'X')));
  EXPECT_EQ(screen.RowBytes(24), RowWith("Error 61  at pgm-ctr: 135 "));
  EXPECT_EQ(screen.RowBytes(25), RowWith(std::string(79, 'Y')));
}

TEST(ScreenWidthForTerminal, FollowsTheTerminalsColumnsAndRefusesASmallOne) {
  struct Row {
    int rows;
    int columns;
    int expectedWidth;
  };
  // Below 25 rows or 40 columns the width is 0, a refusal. Otherwise 80 columns or more give 80,
  // and 40 to 79 give 40.
  const Row rows[] = {
      {25, 80, 80}, {50, 200, 80}, {25, 79, 40}, {25, 40, 40},
      {25, 39, 0},  {24, 80, 0},   {20, 30, 0},  {0, 0, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ScreenWidthForTerminal(row.rows, row.columns), row.expectedWidth)
        << row.columns << " columns, " << row.rows << " rows";
  }
}

}  // namespace
