/*
 * Checks what the operator sees and what the run takes from the keyboard. The first tests call one
 * dialogue step at a time on an 80-column screen model with keys typed ahead, then compare screen
 * rows, the cursor and the run state. The later ones do a whole split in a folder and look through
 * the screens recorded on the way, since the closing screen wipes the dialogue. Rows and columns
 * count from 1, while a snapshot is indexed from 0.
 */
#include "split/dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "console/release.h"
#include "split/fail_places.h"
#include "split_test_support.h"

namespace {

// A console whose keyboard has `typed` waiting, and a run over `state`.
struct Dialogue {
  // Members are built in the order they are declared, not in the order of this list, so run must
  // stay last: it is given console and files. The keys are typed once everything exists. Results
  // are read from the caller's state after the step.
  explicit Dialogue(SplitState& state, const std::string& typed) : run{state, console, files} {
    keys.TypeAhead(typed);
  }
  ScreenModel screen{80};
  StringKeySource keys{std::string()};
  ScreenConsole console{screen, keys};
  FileTable files;
  SplitRun run;
};

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Row 1 is element 0 of the snapshot, hence the minus one.
bool IsBlankRow(const ScreenSnapshot& screen, int row) {
  return screen[static_cast<std::size_t>(row - 1)].find_first_not_of(' ') == std::string::npos;
}

// Columns of the first and last character that is not a blank, counted from 1.
std::pair<std::size_t, std::size_t> InkedColumns(std::string_view row) {
  // On a row of blanks both searches give npos, and adding 1 wraps it to 0, so the result is the
  // pair 0, 0, which is no real column.
  return {row.find_first_not_of(' ') + 1, row.find_last_not_of(' ') + 1};
}

TEST(ShowTitleAndReadName, ShowsTheTitleBlockAndTheNamePrompt) {
  SplitState state;
  Dialogue dialogue(state, "PROG.NC\r");
  // Puts text on the screen first, so that the blank row 1 below shows that the step clears what
  // was there.
  dialogue.screen.WriteCharacters("left over from before");
  ShowTitleAndReadName(dialogue.run);
  const ScreenSnapshot screen = dialogue.screen.Snapshot();

  // Element 5 is row 6. Its title starts at column 5, so 12 blanks put the first ink at 5 + 12 =
  // 17 and the 54th character at 5 + 53 = 58. For the notice in row 7 the same sum gives 20 and at
  // most 56.
  EXPECT_TRUE(IsBlankRow(screen, 1));
  // Title: 54 characters from column 5, the first 12 of them blank.
  EXPECT_EQ(InkedColumns(screen[5]), std::make_pair(std::size_t{17}, std::size_t{58}));
  // Notice: at most 52 characters from column 5, the first 15 blank, naming
  // the release.
  const auto [noticeFirst, noticeLast] = InkedColumns(screen[6]);
  EXPECT_EQ(noticeFirst, 20u);
  EXPECT_LE(noticeLast, 56u);
  EXPECT_NE(screen[6].find(kReleaseVersion), std::string::npos);
  EXPECT_NE(screen[6].find(kReleaseDate), std::string::npos);

  // In code page 866 each Cyrillic letter is one byte, so the lengths given to RowText count
  // screen columns.
  EXPECT_EQ(RowText(screen, 8, 1, 45),
            Blanks(4) + Cp866("                       версия для NUM-750"));
  EXPECT_EQ(RowText(screen, 10, 1, 50),
            Blanks(4) + Cp866("              Введи Имя файла (*.*) >  ") + "PROG.NC");
  EXPECT_TRUE(IsBlankRow(screen, 11));
  EXPECT_EQ(dialogue.screen.cursorRow(), 11);
  EXPECT_EQ(dialogue.screen.cursorColumn(), 1);
  EXPECT_EQ(state.inputFileName, "PROG.NC");
}

TEST(ShowTitleAndReadName, TakesTheTextFieldOfTheTypedLine) {
  // Blanks before the name are dropped and blanks after it are kept. A comma ends the field, and
  // an empty line gives an empty name rather than a new prompt.
  const struct {
    std::string typed;
    std::string name;
  } rows[] = {
      {"  PROG.NC", "PROG.NC"},
      {"PROG.NC,OTHER", "PROG.NC"},
      {"PROG.NC  ", "PROG.NC  "},
      {"", ""},
  };
  for (const auto& row : rows) {
    SplitState state;
    Dialogue dialogue(state, row.typed + "\r");
    ShowTitleAndReadName(dialogue.run);
    EXPECT_EQ(state.inputFileName, row.name) << "typed \"" << row.typed << '"';
  }
}

TEST(ShowCountAndReadLimit, ShowsTheCountPlusOneAndPromptsForTheLimit) {
  const struct {
    // The last row reaches 2^24 = 16777216, up to which single precision holds every whole number,
    // and expects all its digits to be shown.
    Number inputLineCount;
    std::string shown;
  } rows[] = {{40, " 41 "}, {0, " 1 "}, {16777215, " 16777216 "}};
  for (const auto& row : rows) {
    SplitState state;
    state.inputLineCount = row.inputLineCount;
    Dialogue dialogue(state, "20\r");
    ShowCountAndReadLimit(dialogue.run);
    const ScreenSnapshot screen = dialogue.screen.Snapshot();
    const std::string countRow =
        Blanks(4) + Cp866("              В файле ") + row.shown + Cp866(" строк");
    EXPECT_EQ(RowText(screen, 12, 1, countRow.size()), countRow) << row.inputLineCount;
    // Searches from the end of the expected text on, so a leftover character further right in row
    // 12 would fail.
    EXPECT_EQ(screen[11].find_first_not_of(' ', countRow.size()), std::string::npos);
    EXPECT_EQ(RowText(screen, 13, 1, 57),
              Blanks(4) + Cp866("            Введи MAX кол-во строк в одном файле   ") + "20");
    EXPECT_EQ(dialogue.screen.cursorRow(), 14);
  }
}

TEST(ShowCountAndReadLimit, TakesTheLimitDownToAWholeNumberMinusFive) {
  // The number is rounded down, not toward zero, before 5 is taken off: 7.9 gives 7 - 5 = 2 and
  // -2.5 gives -3 - 5 = -8. Reading stops at the first character that does not belong to a number,
  // so 12abc counts as 12 and abc as 0. A comma ends the field: 1,2 counts as 1.
  const struct {
    std::string typed;
    Number maxBlock;
  } rows[] = {
      {"100", 95},  {"7.9", 2},  {"-2.5", -8}, {"abc", -5}, {"", -5},
      {"20.9", 15}, {"  13", 8}, {"12abc", 7}, {"1,2", -4}, {"3E1", 25},
  };
  for (const auto& row : rows) {
    SplitState state;
    Dialogue dialogue(state, row.typed + "\r");
    ShowCountAndReadLimit(dialogue.run);
    EXPECT_EQ(state.maxBlock, row.maxBlock) << "typed \"" << row.typed << '"';
  }
}

TEST(ShowCountAndReadLimit, LimitBeyondANumberIsError6) {
  SplitState state;
  // 1E39 is above the largest single-precision value, about 3.4E38. The fail position must be that
  // of storing the limit, which has a place of its own apart from storing the rounded one.
  Dialogue dialogue(state, "1E39\r");
  try {
    ShowCountAndReadLimit(dialogue.run);
    FAIL() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.errorNumber(), 6);
    EXPECT_EQ(error.failPosition(), fail_place::kLimitStore.value);
  }
}

TEST(AnnounceClosedPart, NamesThePartJustClosedInPlace) {
  SplitState state;
  Dialogue dialogue(state, "");
  // The suffix is set by hand before each call. The second announcement must replace the first in
  // row 14, with rows 13 and 15 still blank.
  state.partSuffix = "10-";
  AnnounceClosedPart(dialogue.run);
  state.partSuffix = "9--";
  AnnounceClosedPart(dialogue.run);
  const ScreenSnapshot screen = dialogue.screen.Snapshot();
  EXPECT_EQ(RowText(screen, 14, 1, 52),
            Blanks(22) + Cp866("..Создан файл  NUM_____.9--") + Blanks(3));
  EXPECT_TRUE(IsBlankRow(screen, 13));
  EXPECT_TRUE(IsBlankRow(screen, 15));
  EXPECT_EQ(dialogue.screen.cursorRow(), 15);
}

// Runs the whole split on files in a test folder, where the tests above call single steps.
class DialogueRunTest : public SplitFolderTest {};

bool IsBlankScreen(const ScreenSnapshot& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!IsBlankRow(screen, row)) return false;
  }
  return true;
}

// The screen as it stood just before the closing screen cleared it.
ScreenSnapshot BeforeClosing(const RecordingView& view) {
  // Walks back from the last screen. With a dialogue screen, a blank one and the closing text
  // recorded, i goes from 3 to 2 past the text and to 1 past the blank, and the dialogue screen is
  // returned.
  std::size_t i = view.shown.size();
  while (i > 0 && !IsBlankScreen(view.shown[i - 1])) --i;  // the closing text
  while (i > 0 && IsBlankScreen(view.shown[i - 1])) --i;   // the cleared screen
  if (i == 0) {
    // ADD_FAILURE marks the test as failed without returning, so it can be used in a function that
    // gives back a value.
    ADD_FAILURE() << "no screen before the closing screen";
    return {};
  }
  return view.shown[i - 1];
}

TEST_F(DialogueRunTest, AnnouncesEveryClosedPartAndEndsOnTheClosingScreen) {
  std::string input;
  for (int k = 1; k <= 40; ++k) input += "G01X" + std::to_string(k) + "\r\n";
  WriteFileBytes("PROG.NC", input);
  RecordingView view;
  const RunOutcome outcome = RunWithEntries("PROG.NC", "20", &view);
  ASSERT_FALSE(outcome.errorNumber.has_value());

  // The first announcement names the first part.
  std::string firstAnnouncement;
  // Takes the first recorded screen with ink in row 14. If there is none the text stays empty and
  // the comparison below fails.
  for (const ScreenSnapshot& shown : view.shown) {
    if (!IsBlankRow(shown, 14)) {
      firstAnnouncement = std::string(RowText(shown, 14, 23, 27));
      break;
    }
  }
  EXPECT_EQ(firstAnnouncement, Cp866("..Создан файл  NUM_____.1--"));

  const ScreenSnapshot before = BeforeClosing(view);
  const std::string countRow = Cp866("              В файле ") + " 41 " + Cp866(" строк");
  EXPECT_EQ(RowText(before, 12, 5, countRow.size()), countRow);
  EXPECT_EQ(RowText(before, 14, 23, 27), Cp866("..Создан файл  NUM_____.3--"));

  for (int row = 1; row <= kScreenRows; ++row) {
    if (row == 12) continue;
    EXPECT_TRUE(IsBlankRow(outcome.screen, row)) << "row " << row;
  }
  EXPECT_EQ(RowText(outcome.screen, 12, 1, 60),
            Blanks(29) + Cp866("  Гуляй...       !!!") + Blanks(11));
  EXPECT_EQ(outcome.cursorRow, 13);
  EXPECT_EQ(outcome.cursorColumn, 1);
}

TEST_F(DialogueRunTest, AnnouncesNothingWhenTheInputFitsIntoTheFirstPart) {
  WriteFileBytes("PROG.NC", "G90\r\nN10X1.\r\n");
  RecordingView view;
  const RunOutcome outcome = RunWithEntries("PROG.NC", "20", &view);
  ASSERT_FALSE(outcome.errorNumber.has_value());
  // Looks at every recorded screen, since an announcement shown briefly would be gone from the
  // last one.
  for (const ScreenSnapshot& shown : view.shown) EXPECT_TRUE(IsBlankRow(shown, 14));
  EXPECT_EQ(RowText(BeforeClosing(view), 12, 5, 25), Cp866("              В файле ") + " 3 ");
}

}  // namespace
