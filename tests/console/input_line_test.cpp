/*
 * Feeds keys to ScreenConsole::InputLine and checks the line it stores, the echo on the screen and
 * where the cursor ends. Keys come as a byte stream through StringKeySource or as ready key values
 * through ScriptedKeys. InputLine consumes them until Enter or the end of the input, so an entry
 * is complete when the call returns and the checks need no waiting. Line and echo are compared
 * separately because an edit has to change both alike.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/screen_console.h"
#include "console/string_key_source.h"
#include "screen_test_support.h"
#include "scripted_keys.h"

namespace {

// MoveCursor needs a place to report if it fails. The moves here stay on the screen, so the value
// plays no part in the results.
constexpr FailPlace kTestPlace{1};

// One entry typed through a byte stream at row 10, column 5.
struct TypedEntry {
  // The cursor is placed first, so prompt and echo start at a known column. The members are built
  // in the order screen, keys, console, because console is built from the other two.
  explicit TypedEntry(std::string typed, std::string_view prompt = "", bool questionMark = false,
                      bool endLine = false)
      : keys(std::move(typed)) {
    console.MoveCursor(10, 5, kTestPlace);
    console.InputLine(prompt, questionMark, endLine);
  }
  ScreenModel screen{80};
  StringKeySource keys;
  ScreenConsole console{screen, keys};
};

// One entry typed at row 10, column 5, after its prompt: the line it gives,
// row 10 as the entry leaves it and, where given, the cursor's column.
TEST(InputLine, EditsAndEchoesTheEntryAsItIsTyped) {
  // A field that a row leaves out keeps its default, and an empty optional means that this part is
  // not checked. In the backspace row "abx" becomes "ab", then "abc", then "a", then "ade", with
  // the cursor at 5 + 3 = 8; its literal is split because "\x7fde" would be read as one hex
  // escape. In the limit row the 256th 'a' is dropped, the backspace leaves 254, 'b' makes 255 and
  // 'c' is dropped again.
  const struct {
    const char* what;
    std::string typed;
    std::string_view prompt = "";
    bool questionMark = false;
    std::string line;
    std::optional<std::string> row10 = std::nullopt;
    std::optional<int> cursorColumn = std::nullopt;
  } rows[] = {
      {.what = "the typed characters are echoed and stored",
       .typed = "part.nc\r",
       .line = "part.nc",
       .row10 = RowWith("part.nc", 5),
       .cursorColumn = 12},
      {.what = "the prompt and the question mark come before the entry",
       .typed = "x\r",
       .prompt = "Limit",
       .questionMark = true,
       .line = "x",
       .row10 = RowWith("Limit? x", 5)},
      {.what = "backspace erases the last character from line and screen",
       .typed = "abx\bc\x7f\x7f"
                "de\r",
       .line = "ade",
       .row10 = RowWith("ade", 5),
       .cursorColumn = 8},
      {.what = "backspace on an empty line leaves the prompt alone",
       .typed = "\b\b\bok\r",
       .prompt = "P>",
       .line = "ok",
       .row10 = RowWith("P>ok", 5)},
      {.what = "escape erases the whole line",
       .typed = "wrong name\x1bright\r",
       .line = "right",
       .row10 = RowWith("right", 5)},
      {.what = "escape on an empty line does nothing",
       .typed = "\x1b\x1bok\r",
       .prompt = "P>",
       .line = "ok",
       .row10 = RowWith("P>ok", 5)},
      {.what = "Enter on an empty line gives an empty line",
       .typed = "\rnot taken\r",
       .line = "",
       .row10 = BlankRow()},
      {.what = "a backspace at the limit of 255 makes room again",
       .typed = std::string(256, 'a') + "\bbc\r",
       .line = std::string(254, 'a') + "b"},
      // 0xE0 and 0x80 are Cyrillic letters, 0xFF the last code, 1 and 3
      // control codes, 9 a tab.
      {.what = "code page 866 letters and control codes appear nowhere",
       .typed = "a\xE0\x80\xFF\x01\x03\tb~ \r",
       .line = "ab~ ",
       .row10 = RowWith("ab~ ", 5)},
  };
  for (const auto& row : rows) {
    const TypedEntry entry(row.typed, row.prompt, row.questionMark);
    EXPECT_EQ(entry.console.typedLine(), row.line) << row.what;
    if (row.row10) {
      EXPECT_EQ(entry.screen.RowBytes(10), *row.row10) << row.what;
    }
    if (row.cursorColumn) {
      EXPECT_EQ(entry.screen.cursorRow(), 10) << row.what;
      EXPECT_EQ(entry.screen.cursorColumn(), *row.cursorColumn) << row.what;
    }
    EXPECT_FALSE(entry.screen.cursorVisible()) << row.what;
  }
}

TEST(InputLine, TheLineEndMovesToColumn1OfTheNextRow) {
  // The last argument asks for the line end: from row 10 the cursor goes to row 11.
  const TypedEntry entry("100\r", "", false, true);
  EXPECT_EQ(entry.screen.cursorRow(), 11);
  EXPECT_EQ(entry.screen.cursorColumn(), 1);
}

TEST(InputLine, ThePromptWrapsWithoutTheOverflowRule) {
  ScreenModel screen(80);
  StringKeySource keys(std::string("ok\r"));
  ScreenConsole console(screen, keys);
  // Columns 78 to 80 take "abc" and 'd' wraps to row 4, where the typed "ok" follows it. PrintText
  // would have moved the whole text to row 4 instead.
  console.MoveCursor(3, 78, kTestPlace);
  console.InputLine("abcd", false, false);
  EXPECT_EQ(screen.RowBytes(3), RowWith("abc", 78));
  EXPECT_EQ(screen.RowBytes(4), RowWith("dok"));
}

TEST(InputLine, BackspaceGoesBackToTheLastColumnOfTheRowAbove) {
  ScreenModel screen(80);
  // 'x' and 'y' fill columns 79 and 80, which puts the cursor at column 1 of row 4. The backspace
  // must step back over the row boundary to erase 'y'; 'z' then takes column 80 and the cursor
  // wraps once more.
  StringKeySource keys(std::string("xy\bz\r"));
  ScreenConsole console(screen, keys);
  console.MoveCursor(3, 79, kTestPlace);
  console.InputLine("", false, false);
  EXPECT_EQ(console.typedLine(), "xz");
  EXPECT_EQ(screen.RowBytes(3), RowWith("xz", 79));
  EXPECT_EQ(screen.RowBytes(4), BlankRow());
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(InputLine, Typing300CharactersKeepsTheFirst255) {
  std::string typed;
  // The repeating alphabet makes a shifted or lost character visible in the comparisons, and a '#'
  // would show that something beyond the 255th was accepted.
  for (int i = 0; i < 300; ++i) typed += static_cast<char>(i < 255 ? 'a' + i % 26 : '#');
  ScreenModel screen(80);
  StringKeySource keys(typed + "\r");
  ScreenConsole console(screen, keys);
  console.InputLine("", false, false);

  EXPECT_EQ(console.typedLine(), typed.substr(0, 255));
  // 255 = 3 full rows of 80 and 15 characters on row 4; nothing more is echoed.
  EXPECT_EQ(screen.RowBytes(1), typed.substr(0, 80));
  EXPECT_EQ(screen.RowBytes(3), typed.substr(160, 80));
  // 3 * 80 = 240 characters stand on the rows above, and the last 15 end in column 15, which
  // leaves the cursor in column 16.
  EXPECT_EQ(screen.RowBytes(4), RowWith(typed.substr(240, 15)));
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 16);
}

TEST(InputLine, TheLeftArrowErasesAsBackspaceAndOtherKeysAreIgnored) {
  ScreenModel screen(80);
  // Scripted key values can go beyond what a byte holds. 0x1FF must be ignored as it is and not
  // cut down to a character.
  ScriptedKeys keys({'a', 'b', kKeyLeft, kKeyIgnored, 0x1FF, 'c', kKeyEnter}, screen);
  ScreenConsole console(screen, keys);
  console.InputLine("", false, false);
  EXPECT_EQ(console.typedLine(), "ac");
  EXPECT_EQ(screen.RowBytes(1), RowWith("ac"));
}

TEST(InputLine, TheCursorIsVisibleOnlyWhileKeysAreAwaited) {
  ScreenModel screen(80);
  ScriptedKeys keys({'a', kKeyBackspace, kKeyEnter}, screen);
  ScreenConsole console(screen, keys);
  console.InputLine("", false, true);
  // One entry for each key awaited, Enter included. The second wait comes after the echo of 'a',
  // so the cursor has to be shown again after each key.
  EXPECT_EQ(keys.cursorVisibleAtEachWait, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(screen.cursorVisible());
}

TEST(InputLine, TheEndOfInputEndsTheEntryAsEnterDoes) {
  ScreenModel screen(80);
  // The script has no Enter, so only its running out can end the entry, and what was typed before
  // that is kept.
  ScriptedKeys keys({'a', 'b'}, screen);
  ScreenConsole console(screen, keys);
  console.InputLine("", false, false);
  EXPECT_EQ(console.typedLine(), "ab");
}

TEST(InputLine, KeysTypedAheadComeFirst) {
  ScreenModel screen(80);
  StringKeySource keys(std::string("second\r"));
  // The line is queued after the source was given "second", yet it must come out first. Each entry
  // asks for the line end, so the two echoes land on rows 1 and 2.
  keys.TypeAheadLine("first");
  ScreenConsole console(screen, keys);
  console.InputLine("", false, true);
  EXPECT_EQ(console.typedLine(), "first");
  console.InputLine("", false, true);
  EXPECT_EQ(console.typedLine(), "second");
  console.InputLine("", false, true);
  EXPECT_EQ(console.typedLine(), "") << "past the end of the input an entry ends at once";
  EXPECT_EQ(screen.RowBytes(1), RowWith("first"));
  EXPECT_EQ(screen.RowBytes(2), RowWith("second"));
}

TEST(InputLine, AnEchoPastRow24Scrolls) {
  ScreenModel screen(80);
  StringKeySource keys(std::string("abcd\bef\r"));
  ScreenConsole console(screen, keys);
  // 'a' and 'b' fill the end of row 24, which scrolls them up to row 23 and leaves the cursor at
  // the start of an empty row 24. The later backspace removes only 'd', so that row ends as "cef".
  console.MoveCursor(24, 79, kTestPlace);
  console.InputLine("", false, false);
  EXPECT_EQ(console.typedLine(), "abcef");
  EXPECT_EQ(screen.RowBytes(23), RowWith("ab", 79));
  EXPECT_EQ(screen.RowBytes(24), RowWith("cef"));
}

}  // namespace
