/*
 * Drives a ScreenConsole over a ScreenModel and compares whole rows and the cursor after printing,
 * moving, clearing and scrolling. The fixture also gives it a key source with one line waiting and
 * a view that records what it is shown. Failures arrive as exceptions: RunTimeError carries an
 * error number and the caller's place, RunHalted an exit status. Break requests are global state
 * shared by the tests, so the fixture clears them before and after each one.
 */
#include "console/screen_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "console/string_key_source.h"
#include "run_control/stop_request.h"
#include "screen_test_support.h"
#include "support/recording_view.h"

namespace {

// A recognisable number: the error tests expect it back from failPosition(), which shows that the
// place was passed through from the caller.
constexpr FailPlace kTestPlace{4711};

class ScreenConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { stop_request::ClearStopRequests(); }
  void TearDown() override { stop_request::ClearStopRequests(); }

  // The console is built from the three members above it, so it has to stay the last one. The
  // waiting line lets the break tests tell whether typed keys were discarded or kept.
  ScreenModel screen{80};
  StringKeySource keys{std::string("typed ahead\r")};
  RecordingView view;
  ScreenConsole console{screen, keys, &view};
};

// The overflow rule: a text, or a number with its trailing blank, that does
// not fit the rest of its row starts at column 1 of the next row; one that
// ends in the last column stays and puts the cursor on the next row. Each
// print starts on a blank screen; the rows named must hold what is given,
// the others stay blank.
TEST_F(ScreenConsoleTest, PrintsByTheOverflowRule) {
  // From column 71 a row of 80 has 10 places left, so ten characters stay and eleven move down.
  // The number 41 prints as " 41 ", four characters: from column 77 they just fit, from column 78
  // only three places are left. The text of 82 characters does not fit even from column 1, so it
  // starts on row 6 and its last two characters wrap to row 7.
  const struct {
    const char* what;
    int row;
    int column;
    std::string text = "";                          // printed by PrintText, unless
    std::optional<Extended> number = std::nullopt;  // printed by PrintNumber
    std::map<int, std::string> rowsAfter = {};
    std::optional<int> cursorRow = std::nullopt;
    std::optional<int> cursorColumn = std::nullopt;
  } cases[] = {
      {.what = "a text ending in the last column stays on its row",
       .row = 3,
       .column = 71,
       .text = "0123456789",
       .rowsAfter = {{3, RowWith("0123456789", 71)}},
       .cursorRow = 4,
       .cursorColumn = 1},
      {.what = "a text one longer than the rest of the row starts on the next row",
       .row = 3,
       .column = 71,
       .text = "0123456789A",
       .rowsAfter = {{4, RowWith("0123456789A")}},
       .cursorColumn = 12},
      {.what = "a text longer than a row at column 1 leaves its row untouched",
       .row = 5,
       .column = 1,
       .text = std::string(80, 'a') + "bc",
       .rowsAfter = {{6, std::string(80, 'a')}, {7, RowWith("bc")}},
       .cursorRow = 7,
       .cursorColumn = 3},
      {.what = "an empty text neither writes nor moves",
       .row = 9,
       .column = 80,
       .text = "",
       .cursorRow = 9,
       .cursorColumn = 80},
      {.what = "a number of 41 at column 77 fills the row to its end",
       .row = 12,
       .column = 77,
       .number = 41,
       .rowsAfter = {{12, RowWith(" 41 ", 77)}},
       .cursorRow = 13,
       .cursorColumn = 1},
      {.what = "a number counts its trailing blank for the overflow rule",
       .row = 12,
       .column = 78,
       .number = 41,
       .rowsAfter = {{13, RowWith(" 41 ")}}},
  };
  for (const auto& print : cases) {
    // Each case gets its own screen in place of the fixture's, so nothing printed by an earlier
    // case can show up in the rows that must be blank.
    ScreenModel blank(80);
    StringKeySource noKeys{std::string()};
    ScreenConsole printing(blank, noKeys);
    printing.MoveCursor(print.row, print.column, kTestPlace);
    if (print.number) {
      printing.PrintNumber(*print.number, kTestPlace);
    } else {
      printing.PrintText(print.text);
    }
    // All the rows are compared, not just those named, so a character written to a wrong row fails
    // the case.
    for (int row = 1; row <= kScreenRows; ++row) {
      const auto held = print.rowsAfter.find(row);
      EXPECT_EQ(blank.RowBytes(row), held == print.rowsAfter.end() ? BlankRow() : held->second)
          << print.what << ": row " << row;
    }
    if (print.cursorRow) {
      EXPECT_EQ(blank.cursorRow(), *print.cursorRow) << print.what;
    }
    if (print.cursorColumn) {
      EXPECT_EQ(blank.cursorColumn(), *print.cursorColumn) << print.what;
    }
  }
}

TEST_F(ScreenConsoleTest, EndPrintLineAfterARowFilledToItsEndLeavesTheNextRowEmpty) {
  // Ten characters from column 71 end in column 80, which has already moved the cursor to row 4.
  // The line end then goes one further, to row 5.
  console.MoveCursor(3, 71, kTestPlace);
  console.PrintText("0123456789");
  console.EndPrintLine();  // the cursor is on row 4 already: row 4 stays empty
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.RowBytes(4), BlankRow());
}

TEST_F(ScreenConsoleTest, TheLineCountRowOfTheDialogue) {
  console.MoveCursor(12, 5, kTestPlace);
  // This text takes 16 columns. The minus sign stands where a positive number has its leading
  // blank, and the two blanks before 'y' are the number's trailing one and the text's own.
  console.PrintText("              x ");
  console.PrintNumber(-41, kTestPlace);
  console.PrintText(" y");
  EXPECT_EQ(screen.RowBytes(12), RowWith("              x -41  y", 5));
}

TEST_F(ScreenConsoleTest, PrintNumberOfAnInfinityIsError6AtTheCallersPlace) {
  console.MoveCursor(2, 1, kTestPlace);
  try {
    // The error must come before any output, hence the check below that the row is still blank.
    console.PrintNumber(std::numeric_limits<Extended>::infinity(), kTestPlace);
    FAIL() << "no run-time error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.errorNumber(), 6);
    EXPECT_EQ(e.failPosition(), 4711);
  }
  EXPECT_EQ(screen.RowBytes(2), BlankRow());
}

TEST_F(ScreenConsoleTest, EndPrintLineOnRow25ScrollsAndLandsOnRow24) {
  // Row 1 holds 'A', row 2 'B' and so on to 'Y' on row 25, so a row's letter tells where it came
  // from. Scrolling moves rows 2 to 24 up by one and blanks row 24, while row 25 stays put; that
  // is why the cursor lands on 24.
  FillRowsWithLetters(screen);
  console.MoveCursor(25, 30, kTestPlace);
  console.EndPrintLine();
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.RowBytes(1), RowWith(std::string(79, 'B')));
  EXPECT_EQ(screen.RowBytes(24), BlankRow());
  EXPECT_EQ(screen.RowBytes(25), RowWith(std::string(79, 'Y')));
}

TEST_F(ScreenConsoleTest, PrintingPastRow24ScrollsAndKeepsRow25) {
  FillRowsWithLetters(screen);
  console.MoveCursor(24, 1, kTestPlace);
  // The text fills row 24 exactly, and moving on to the next row scrolls. It therefore ends on row
  // 23, with row 24 free for the next output.
  console.PrintText(std::string(80, 'z'));
  EXPECT_EQ(screen.RowBytes(23), std::string(80, 'z'));
  EXPECT_EQ(screen.RowBytes(24), BlankRow());
  EXPECT_EQ(screen.RowBytes(25), RowWith(std::string(79, 'Y')));
}

TEST_F(ScreenConsoleTest, MoveCursorAcceptsTheWholeScreenAndRaises5OffIt) {
  struct Row {
    int row, column;
    bool onScreen;
  };
  const Row rows[] = {{1, 1, true},   {25, 1, true}, {25, 80, true}, {0, 1, false},
                      {26, 1, false}, {1, 0, false}, {1, 81, false}, {-1, -1, false}};
  for (const Row& r : rows) {
    // A known starting point for each case: after a refused move the cursor must still be here.
    console.MoveCursor(7, 7, kTestPlace);
    if (r.onScreen) {
      console.MoveCursor(r.row, r.column, kTestPlace);
      EXPECT_EQ(screen.cursorRow(), r.row);
      EXPECT_EQ(screen.cursorColumn(), r.column);
      continue;
    }
    try {
      console.MoveCursor(r.row, r.column, kTestPlace);
      // Unlike FAIL(), this does not leave the test, so the remaining positions are tried as well.
      ADD_FAILURE() << "no error for " << r.row << "," << r.column;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.errorNumber(), 5) << r.row << "," << r.column;
      EXPECT_EQ(e.failPosition(), 4711) << r.row << "," << r.column;
    }
    EXPECT_EQ(screen.cursorRow(), 7) << "the cursor moved for " << r.row << "," << r.column;
    EXPECT_EQ(screen.cursorColumn(), 7) << "the cursor moved for " << r.row << "," << r.column;
  }
}

TEST_F(ScreenConsoleTest, On40ColumnsColumn41IsOffTheScreen) {
  ScreenModel narrow(40);
  ScreenConsole narrowConsole(narrow, keys);
  EXPECT_THROW(narrowConsole.MoveCursor(1, 41, kTestPlace), RunTimeError);
  narrowConsole.MoveCursor(1, 40, kTestPlace);
  // One place is left at column 40 and the text needs two, so the overflow rule has to use this
  // screen's width and not 80.
  narrowConsole.PrintText("ab");
  EXPECT_EQ(narrow.RowBytes(1), BlankRow(40));
  EXPECT_EQ(narrow.RowBytes(2), RowWith("ab", 1, 40));
}

TEST_F(ScreenConsoleTest, ClearScreenBlanksEverythingAndHomesTheCursor) {
  FillRowsWithLetters(screen);
  console.ClearScreen();
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(screen.RowBytes(row), BlankRow()) << row;
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenConsoleTest, TheViewSeesEveryChange) {
  console.ClearScreen();
  console.MoveCursor(2, 3, kTestPlace);
  console.PrintText("seen");
  ASSERT_FALSE(view.shown.empty());
  // The recorded rows count from 0 and the screen's from 1, so index 1 is row 2.
  EXPECT_EQ(view.shown.back()[1], RowWith("seen", 3));
  // The line end and the characters after it must each be shown once: two operations, two more
  // frames.
  const std::size_t showsBefore = view.shown.size();
  console.EndPrintLine();
  console.WriteCharacters("report");
  EXPECT_EQ(view.shown.size(), showsBefore + 2);
  EXPECT_EQ(view.shown.back()[2], RowWith("report"));
}

// A pending break ends the run at the next print, before anything is printed.
class BreakCheckTest : public ScreenConsoleTest {
 protected:
  // Runs one print with a break pending and checks that it left no trace: no output, the cursor
  // unmoved, the request cleared and the waiting keys gone. The print comes as a callable so that
  // it starts only after the break was requested.
  void ExpectBreakHalts(const std::function<void()>& print) {
    console.MoveCursor(10, 5, kTestPlace);
    stop_request::RequestBreak();
    try {
      print();
      ADD_FAILURE() << "the print went on despite the break";
    } catch (const RunHalted& halted) {
      // 130 is 128 plus 2, the number of SIGINT, as a shell reports a program ended by Ctrl-C.
      EXPECT_EQ(halted.exitStatus(), 130);
    }
    // A request left standing would halt the next print as well.
    EXPECT_EQ(stop_request::breakPending, 0) << "the break was not cleared";
    EXPECT_EQ(screen.RowBytes(10), BlankRow()) << "something was printed";
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorColumn(), 5);
    // The typed-ahead line was discarded: the keys have run out, so the next
    // entry ends empty at once.
    console.InputLine("", false, false);
    EXPECT_EQ(console.typedLine(), "");
  }
};

TEST_F(BreakCheckTest, PrintTextHaltsWith130) {
  ExpectBreakHalts([&] { console.PrintText("never"); });
}

TEST_F(BreakCheckTest, PrintNumberHaltsWith130EvenForAValueWithoutText) {
  // The break is checked before the value is looked at, so a NaN ends in RunHalted here and not in
  // an error about the number.
  ExpectBreakHalts(
      [&] { console.PrintNumber(std::numeric_limits<Extended>::quiet_NaN(), kTestPlace); });
}

TEST_F(BreakCheckTest, TheOtherOperationsLeaveABreakPending) {
  // The request is made once and must outlast all five calls. InputLine must also leave the
  // waiting keys alone, or its entry would come out empty.
  stop_request::RequestBreak();
  console.MoveCursor(10, 1, kTestPlace);
  console.EndPrintLine();
  console.WriteCharacters("report");
  console.InputLine("prompt ", true, true);
  console.ClearScreen();
  EXPECT_EQ(stop_request::breakPending, 1);
  EXPECT_EQ(console.typedLine(), "typed ahead") << "the entry was cut short";
}

TEST_F(BreakCheckTest, TheEchoOfAnEntryTypedDuringABreakIsShown) {
  stop_request::RequestBreak();
  console.MoveCursor(10, 1, kTestPlace);
  console.InputLine("name? ", false, true);
  EXPECT_EQ(screen.RowBytes(10), RowWith("name? typed ahead"));
  // The entry has put the break off without losing it: the first PrintText afterwards halts the
  // run.
  EXPECT_THROW(console.PrintText("count"), RunHalted);
}

}  // namespace
