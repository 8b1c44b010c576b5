// The real binary on a real terminal (a tmux pane of 80 x 25): the dialogue
// at its rows and columns, the typed echo and its editing, the closing
// screen, the break key, the signals, and the terminal given back as found.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/scratch_folder.h"
#include "support/screen_rows.h"
#include "support/text_lines.h"
#include "support/tmux_session.h"

namespace {

constexpr std::string_view kSmallProgram =
    "%1234\r\n"
    "(POCKET)\r\n"
    "N10 G00 X1 Y2\r\n"
    "N20 G01 Z-1\r\n"
    "N30 M30\r\n";

// Column of the first typed character: the name prompt stands at column 5
// and is 39 characters long; the limit prompt the same with 51.
constexpr int kNameEntryColumn = 5 + 39;
constexpr int kLimitEntryColumn = 5 + 51;

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxIsAvailable()) GTEST_SKIP() << "tmux is not installed";
    folder_.WriteFile("part.nc", kSmallProgram);
  }

  // Starts ncsplit on an 80 x 25 pane and waits for the name prompt.
  void StartAtNamePrompt() {
    session_.emplace(folder_, 80, 25, std::vector<std::string>{});
    ASSERT_TRUE(session_->WaitForRow(10, NameRow(""))) << session_->ScreenText();
  }

  void ExpectCursor(int row, int column, bool visible) {
    const PaneCursor cursor = session_->Cursor();
    EXPECT_EQ(cursor.row, row);
    EXPECT_EQ(cursor.column, column);
    EXPECT_EQ(cursor.visible, visible);
  }

  // Every row empty but those given.
  void ExpectRows(std::map<int, ExpectedRow> rows, std::vector<int> unchecked = {}) {
    EXPECT_EQ(
        ScreenMismatch(session_->Screen(), ExpectedScreen{std::move(rows), std::move(unchecked)}),
        "")
        << session_->ScreenText();
  }

  void ExpectModesGivenBack() {
    EXPECT_FALSE(session_->ModesBefore().empty());
    EXPECT_EQ(session_->ModesAfter(), session_->ModesBefore());
  }

  ScratchFolder folder_;
  std::optional<TmuxSession> session_;
};

TEST_F(TerminalRun, TheDialogueItsEditingAndTheClosingScreen) {
  StartAtNamePrompt();
  ExpectRows({{8, EditionRow()}, {10, NameRow("")}}, {6, 7});
  const std::vector<std::string> screen = session_->Screen();
  EXPECT_EQ(screen[5].find_first_not_of(' '), 16u) << screen[5];
  EXPECT_EQ(screen[6].find_first_not_of(' '), 19u) << screen[6];
  // Waiting for keys, the cursor is visible right after the prompt.
  ExpectCursor(10, kNameEntryColumn, true);

  // Escape erases the whole entry, Backspace the last character.
  session_->Type("xy");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("xy"))) << session_->ScreenText();
  session_->Key("Escape");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow(""))) << session_->ScreenText();
  session_->Type("parx");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("parx"))) << session_->ScreenText();
  session_->Key("BSpace");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("par"))) << session_->ScreenText();
  ExpectCursor(10, kNameEntryColumn + 3, true);
  session_->Type("t.nc");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("part.nc"))) << session_->ScreenText();
  session_->Key("Enter");

  ASSERT_TRUE(session_->WaitForRow(13, LimitRow(""))) << session_->ScreenText();
  ExpectRows({{8, EditionRow()}, {10, NameRow("part.nc")}, {12, CountRow("6")}, {13, LimitRow("")}},
             {6, 7});
  ExpectCursor(13, kLimitEntryColumn, true);
  session_->Type("100");
  session_->Key("Enter");

  EXPECT_EQ(session_->WaitForExitStatus(), 0);
  ExpectRows({{12, ClosingRow()}});
  // The closing text's line end left the cursor at row 13, column 1, and it
  // is visible again.
  ExpectCursor(13, 1, true);
  ExpectModesGivenBack();
  EXPECT_EQ(CountCrLfLines(folder_.ReadFile("NUM_____.1--")), 5);
}

// Escape and the next keys arrive well within the wait that tells a lone
// Escape from an arrow key's sequence.
TEST_F(TerminalRun, EscapeTypedQuicklyBeforeANameKeepsItsFirstLetter) {
  StartAtNamePrompt();
  session_->Type("zzz");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("zzz"))) << session_->ScreenText();
  session_->Key("Escape");
  session_->Type("part.nc");
  EXPECT_TRUE(session_->WaitForRow(10, NameRow("part.nc"))) << session_->ScreenText();
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitForRow(13, LimitRow(""))) << session_->ScreenText();
  session_->Type("100");
  session_->Key("Enter");
  EXPECT_EQ(session_->WaitForExitStatus(), 0);
}

// No line end follows the report; when the terminal is given back the cursor
// goes to the start of the row below it, so the shell's prompt does not
// land on the report.
TEST_F(TerminalRun, AfterAReportTheCursorIsOnTheRowBelowIt) {
  StartAtNamePrompt();
  session_->Type("missing.nc");
  session_->Key("Enter");
  EXPECT_EQ(session_->WaitForExitStatus(), 53);
  ExpectRows({{8, EditionRow()}, {10, NameRow("missing.nc")}, {12, "Error 53  at pgm-ctr: 101"}},
             {6, 7});
  ExpectCursor(13, 1, true);
  ExpectModesGivenBack();
}

TEST_F(TerminalRun, TheBreakKeyDuringTheNameEndsTheRunBeforeTheCount) {
  StartAtNamePrompt();
  session_->Type("part.");
  session_->Key("C-c");
  // The entry goes on: the break key is no character of it.
  session_->Type("nc");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("part.nc"))) << session_->ScreenText();
  session_->Key("Enter");

  EXPECT_EQ(session_->WaitForExitStatus(), 130);
  // The pre-scan ran, and the run ended silently at the count's print.
  ExpectRows({{8, EditionRow()}, {10, NameRow("part.nc")}}, {6, 7});
  ExpectCursor(12, 5, true);
  ExpectModesGivenBack();
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"part.nc"});
}

TEST_F(TerminalRun, TerminationSignalsEndTheRunWithTheirStatus) {
  struct Row {
    const char* how;
    std::string key;  // the terminal's key for it, or empty for kill
    int signalNumber;
  };
  const Row rows[] = {
      {"Ctrl-\\", "C-\\", SIGQUIT},
      {"kill -TERM", "", SIGTERM},
      {"kill -HUP", "", SIGHUP},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    session_.reset();
    StartAtNamePrompt();
    session_->Type("part.nc");
    session_->Key("Enter");
    ASSERT_TRUE(session_->WaitForRow(13, LimitRow(""))) << session_->ScreenText();
    if (row.key.empty()) {
      const int pid = session_->BinaryPid();
      ASSERT_GT(pid, 0);
      kill(pid, row.signalNumber);
    } else {
      session_->Key(row.key);
    }
    EXPECT_EQ(session_->WaitForExitStatus(), 128 + row.signalNumber);
    // The last screen stays, with the cursor where the entry was awaited.
    ExpectRows(
        {{8, EditionRow()}, {10, NameRow("part.nc")}, {12, CountRow("6")}, {13, LimitRow("")}},
        {6, 7});
    ExpectCursor(13, kLimitEntryColumn, true);
    ExpectModesGivenBack();
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"part.nc"});
  }
}

TEST_F(TerminalRun, SuspendGivesTheTerminalBackAndResumeRedraws) {
  // As a job of a shell with job control, the way a user runs it.
  session_.emplace(folder_, 80, 25, std::vector<std::string>{}, TmuxSession::Shell::kJobControl);
  ASSERT_TRUE(session_->WaitForRow(10, NameRow(""))) << session_->ScreenText();
  session_->Type("part");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("part"))) << session_->ScreenText();
  session_->Key("C-z");
  // Stopped by the suspend key itself, with the terminal as it was found.
  EXPECT_EQ(session_->WaitForStoppedStatus(), 128 + SIGTSTP);
  EXPECT_EQ(session_->ModesNow(), session_->ModesBefore());

  // Blank the pane: what shows after the resume is drawn anew.
  session_->ResetPane();
  ASSERT_TRUE(session_->WaitForRow(10, "")) << session_->ScreenText();
  session_->Resume();
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("part"))) << session_->ScreenText();
  EXPECT_TRUE(session_->WaitForRow(8, EditionRow())) << session_->ScreenText();
  ExpectCursor(10, kNameEntryColumn + 4, true);

  // The entry goes on where it stood.
  session_->Type(".nc");
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitForRow(13, LimitRow(""))) << session_->ScreenText();
  session_->Type("100");
  session_->Key("Enter");
  EXPECT_EQ(session_->WaitForExitStatus(), 0);
  ExpectModesGivenBack();
  EXPECT_EQ(CountCrLfLines(folder_.ReadFile("NUM_____.1--")), 5);
}

// Without job control nobody could continue a stopped process, so the
// system does not stop it: the run goes on with the terminal in its modes.
TEST_F(TerminalRun, SuspendWithoutJobControlLeavesTheRunGoing) {
  StartAtNamePrompt();
  const std::string runModes = session_->ModesNow();
  EXPECT_NE(runModes, session_->ModesBefore());
  session_->Type("part");
  session_->Key("C-z");
  session_->Type(".nc");
  ASSERT_TRUE(session_->WaitForRow(10, NameRow("part.nc"))) << session_->ScreenText();
  EXPECT_EQ(session_->ModesNow(), runModes);
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitForRow(13, LimitRow(""))) << session_->ScreenText();
  session_->Type("100");
  session_->Key("Enter");
  EXPECT_EQ(session_->WaitForExitStatus(), 0);
  ExpectModesGivenBack();
  EXPECT_TRUE(folder_.Exists("NUM_____.1--"));
}

TEST_F(TerminalRun, ATerminalTooSmallGetsAMessageAndNothingIsTouched) {
  session_.emplace(folder_, 30, 20, std::vector<std::string>{"part.nc", "100"});
  EXPECT_EQ(session_->WaitForExitStatus(), 1);
  EXPECT_NE(session_->JoinedScreenText().find("at least 40 columns and 25 rows"), std::string::npos)
      << session_->JoinedScreenText();
  ExpectModesGivenBack();
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"part.nc"});
}

}  // namespace
