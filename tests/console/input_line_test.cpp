#include <gtest/gtest.h>

#include <string>

#include "console/screen_console.h"
#include "console/string_key_source.h"
#include "screen_test_support.h"
#include "scripted_keys.h"

namespace {

constexpr FailPlace kTestPlace{1};

// One entry typed through a byte stream at row 10, column 5.
struct TypedEntry {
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

TEST(InputLine, EchoesTheTypedCharactersAndStoresThem) {
  const TypedEntry entry("part.nc\r");
  EXPECT_EQ(entry.console.typedLine(), "part.nc");
  EXPECT_EQ(entry.screen.RowBytes(10), RowWith("part.nc", 5));
  EXPECT_EQ(entry.screen.cursorRow(), 10);
  EXPECT_EQ(entry.screen.cursorColumn(), 12);
  EXPECT_FALSE(entry.screen.cursorVisible());
}

TEST(InputLine, TheLineEndMovesToColumn1OfTheNextRow) {
  const TypedEntry entry("100\r", "", false, true);
  EXPECT_EQ(entry.screen.cursorRow(), 11);
  EXPECT_EQ(entry.screen.cursorColumn(), 1);
}

TEST(InputLine, WritesThePromptAndTheQuestionMarkBeforeTheEntry) {
  const TypedEntry entry("x\r", "Limit", true);
  EXPECT_EQ(entry.screen.RowBytes(10), RowWith("Limit? x", 5));
  EXPECT_EQ(entry.console.typedLine(), "x");
}

TEST(InputLine, ThePromptWrapsWithoutTheOverflowRule) {
  ScreenModel screen(80);
  StringKeySource keys(std::string("ok\r"));
  ScreenConsole console(screen, keys);
  console.MoveCursor(3, 78, kTestPlace);
  console.InputLine("abcd", false, false);
  EXPECT_EQ(screen.RowBytes(3), RowWith("abc", 78));
  EXPECT_EQ(screen.RowBytes(4), RowWith("dok"));
}

TEST(InputLine, BackspaceErasesTheLastCharacterFromLineAndScreen) {
  const TypedEntry entry("abx\bc\x7f\x7f" "de\r");
  EXPECT_EQ(entry.console.typedLine(), "ade");
  EXPECT_EQ(entry.screen.RowBytes(10), RowWith("ade", 5));
  EXPECT_EQ(entry.screen.cursorColumn(), 8);
}

TEST(InputLine, BackspaceOnAnEmptyLineLeavesThePromptAlone) {
  const TypedEntry entry("\b\b\bok\r", "P>");
  EXPECT_EQ(entry.console.typedLine(), "ok");
  EXPECT_EQ(entry.screen.RowBytes(10), RowWith("P>ok", 5));
}

TEST(InputLine, BackspaceGoesBackToTheLastColumnOfTheRowAbove) {
  ScreenModel screen(80);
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

TEST(InputLine, EscapeErasesTheWholeLine) {
  const TypedEntry entry("wrong name\x1bright\r");
  EXPECT_EQ(entry.console.typedLine(), "right");
  EXPECT_EQ(entry.screen.RowBytes(10), RowWith("right", 5));
}

TEST(InputLine, EscapeOnAnEmptyLineDoesNothing) {
  const TypedEntry entry("\x1b\x1bok\r", "P>");
  EXPECT_EQ(entry.console.typedLine(), "ok");
  EXPECT_EQ(entry.screen.RowBytes(10), RowWith("P>ok", 5));
}

TEST(InputLine, EnterOnAnEmptyLineGivesAnEmptyLine) {
  const TypedEntry entry("\rnot taken\r");
  EXPECT_EQ(entry.console.typedLine(), "");
  EXPECT_EQ(entry.screen.RowBytes(10), BlankRow());
}

TEST(InputLine, Typing300CharactersKeepsTheFirst255) {
  std::string typed;
  for (int i = 0; i < 300; ++i) typed += static_cast<char>(i < 255 ? 'a' + i % 26 : '#');
  ScreenModel screen(80);
  StringKeySource keys(typed + "\r");
  ScreenConsole console(screen, keys);
  console.InputLine("", false, false);

  EXPECT_EQ(console.typedLine(), typed.substr(0, 255));
  // 255 = 3 full rows of 80 and 15 characters on row 4; nothing more is echoed.
  EXPECT_EQ(screen.RowBytes(1), typed.substr(0, 80));
  EXPECT_EQ(screen.RowBytes(3), typed.substr(160, 80));
  EXPECT_EQ(screen.RowBytes(4), RowWith(typed.substr(240, 15)));
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 16);
}

TEST(InputLine, ABackspaceAtTheLimitMakesRoomAgain) {
  const TypedEntry entry(std::string(256, 'a') + "\bbc\r");
  EXPECT_EQ(entry.console.typedLine(), std::string(254, 'a') + "b");
}

TEST(InputLine, CodePage866LettersAndControlCodesAppearNowhere) {
  // 0xE0 and 0x80 are Cyrillic letters, 0xFF the last code, 1 and 3 control codes, 9 a tab.
  const TypedEntry entry("a\xE0\x80\xFF\x01\x03\tb~ \r");
  EXPECT_EQ(entry.console.typedLine(), "ab~ ");
  EXPECT_EQ(entry.screen.RowBytes(10), RowWith("ab~ ", 5));
}

TEST(InputLine, TheLeftArrowErasesAsBackspaceAndOtherKeysAreIgnored) {
  ScreenModel screen(80);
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
  EXPECT_EQ(keys.cursorVisibleAtEachWait, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(screen.cursorVisible());
}

TEST(InputLine, TheEndOfInputEndsTheEntryAsEnterDoes) {
  ScreenModel screen(80);
  ScriptedKeys keys({'a', 'b'}, screen);
  ScreenConsole console(screen, keys);
  console.InputLine("", false, false);
  EXPECT_EQ(console.typedLine(), "ab");
}

TEST(InputLine, KeysTypedAheadComeFirst) {
  ScreenModel screen(80);
  StringKeySource keys(std::string("second\r"));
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
  console.MoveCursor(24, 79, kTestPlace);
  console.InputLine("", false, false);
  EXPECT_EQ(console.typedLine(), "abcef");
  EXPECT_EQ(screen.RowBytes(23), RowWith("ab", 79));
  EXPECT_EQ(screen.RowBytes(24), RowWith("cef"));
}

}  // namespace
