#include "console/screen_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "console/string_key_source.h"
#include "run_control/stop_request.h"
#include "screen_test_support.h"
#include "support/recording_view.h"

namespace {

constexpr FailPlace kTestPlace{4711};

class ScreenConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { stop_request::ClearStopRequests(); }
  void TearDown() override { stop_request::ClearStopRequests(); }

  ScreenModel screen{80};
  StringKeySource keys{std::string("typed ahead\r")};
  RecordingView view;
  ScreenConsole console{screen, keys, &view};
};

TEST_F(ScreenConsoleTest, ATextEndingInTheLastColumnStaysOnItsRow) {
  console.MoveCursor(3, 71, kTestPlace);
  console.PrintText("0123456789");
  EXPECT_EQ(screen.RowBytes(3), RowWith("0123456789", 71));
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 1);
  console.EndPrintLine();  // leaves row 4 empty
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.RowBytes(4), BlankRow());
}

TEST_F(ScreenConsoleTest, ATextOneLongerThanTheRestOfTheRowStartsOnTheNextRow) {
  console.MoveCursor(3, 71, kTestPlace);
  console.PrintText("0123456789A");
  EXPECT_EQ(screen.RowBytes(3), BlankRow());
  EXPECT_EQ(screen.RowBytes(4), RowWith("0123456789A"));
  EXPECT_EQ(screen.cursorColumn(), 12);
}

TEST_F(ScreenConsoleTest, ATextLongerThanARowAtColumn1LeavesItsRowUntouched) {
  console.MoveCursor(5, 1, kTestPlace);
  console.PrintText(std::string(80, 'a') + "bc");
  EXPECT_EQ(screen.RowBytes(5), BlankRow());
  EXPECT_EQ(screen.RowBytes(6), std::string(80, 'a'));
  EXPECT_EQ(screen.RowBytes(7), RowWith("bc"));
  EXPECT_EQ(screen.cursorRow(), 7);
  EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST_F(ScreenConsoleTest, AnEmptyTextNeitherWritesNorMoves) {
  console.MoveCursor(9, 80, kTestPlace);
  console.PrintText("");
  EXPECT_EQ(screen.cursorRow(), 9);
  EXPECT_EQ(screen.cursorColumn(), 80);
  EXPECT_EQ(screen.RowBytes(9), BlankRow());
}

TEST_F(ScreenConsoleTest, PrintNumberOf41AtColumn77FillsTheRowToItsEnd) {
  console.MoveCursor(12, 77, kTestPlace);
  console.PrintNumber(41, kTestPlace);
  EXPECT_EQ(screen.RowBytes(12), RowWith(" 41 ", 77));
  EXPECT_EQ(screen.cursorRow(), 13);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenConsoleTest, PrintNumberCountsItsTrailingBlankForTheOverflowRule) {
  console.MoveCursor(12, 78, kTestPlace);
  console.PrintNumber(41, kTestPlace);
  EXPECT_EQ(screen.RowBytes(12), BlankRow());
  EXPECT_EQ(screen.RowBytes(13), RowWith(" 41 "));
}

TEST_F(ScreenConsoleTest, TheLineCountRowOfTheDialogue) {
  console.MoveCursor(12, 5, kTestPlace);
  console.PrintText("              x ");
  console.PrintNumber(-41, kTestPlace);
  console.PrintText(" y");
  EXPECT_EQ(screen.RowBytes(12), RowWith("              x -41  y", 5));
}

TEST_F(ScreenConsoleTest, PrintNumberOfAnInfinityIsError6AtTheCallersPlace) {
  console.MoveCursor(2, 1, kTestPlace);
  try {
    console.PrintNumber(std::numeric_limits<Extended>::infinity(), kTestPlace);
    FAIL() << "no run-time error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.errorNumber(), 6);
    EXPECT_EQ(e.failPosition(), 4711);
  }
  EXPECT_EQ(screen.RowBytes(2), BlankRow());
}

TEST_F(ScreenConsoleTest, EndPrintLineOnRow25ScrollsAndLandsOnRow24) {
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
  const Row rows[] = {{1, 1, true},   {25, 1, true},  {25, 80, true}, {0, 1, false},
                      {26, 1, false}, {1, 0, false},  {1, 81, false}, {-1, -1, false}};
  for (const Row& r : rows) {
    console.MoveCursor(7, 7, kTestPlace);
    if (r.onScreen) {
      console.MoveCursor(r.row, r.column, kTestPlace);
      EXPECT_EQ(screen.cursorRow(), r.row);
      EXPECT_EQ(screen.cursorColumn(), r.column);
      continue;
    }
    try {
      console.MoveCursor(r.row, r.column, kTestPlace);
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
  EXPECT_EQ(view.shown.back()[1], RowWith("seen", 3));
  const std::size_t showsBefore = view.shown.size();
  console.EndPrintLine();
  console.WriteCharacters("report");
  EXPECT_EQ(view.shown.size(), showsBefore + 2);
  EXPECT_EQ(view.shown.back()[2], RowWith("report"));
}

// A pending break ends the run at the next print, before anything is printed.
class BreakCheckTest : public ScreenConsoleTest {
 protected:
  void ExpectBreakHalts(const std::function<void()>& print) {
    console.MoveCursor(10, 5, kTestPlace);
    stop_request::RequestBreak();
    try {
      print();
      ADD_FAILURE() << "the print went on despite the break";
    } catch (const RunHalted& halted) {
      EXPECT_EQ(halted.exitStatus(), 130);
    }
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
  ExpectBreakHalts([&] { console.PrintNumber(std::numeric_limits<Extended>::quiet_NaN(), kTestPlace); });
}

TEST_F(BreakCheckTest, TheOtherOperationsLeaveABreakPending) {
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
  EXPECT_THROW(console.PrintText("count"), RunHalted);
}

}  // namespace
