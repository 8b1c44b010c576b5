#include <gtest/gtest.h>

#include <string>

#include "console/screen_model.h"
#include "console/terminal_view.h"

namespace {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

TEST(ComposeFrame, OverUnknownContentsClearsTheTerminalAndDrawsEveryRow) {
  ScreenModel screen(80);
  screen.PlaceCursor(3, 5);
  screen.WriteCharacters("Hi");

  std::string expected = "\x1b[?25l\x1b[0;37;40m\x1b[2J";
  for (int row = 1; row <= 25; ++row) {
    expected += "\x1b[" + std::to_string(row) + ";1H";
    expected += row == 3 ? Blanks(4) + "Hi" + Blanks(74) : Blanks(80);
  }
  // The cursor stays hidden: the model's cursor is.
  expected += "\x1b[3;7H";
  EXPECT_EQ(ComposeFrame(screen, nullptr), expected);
}

TEST(ComposeFrame, DrawsOnlyChangedRowsInUtf8AndShowsAVisibleCursor) {
  ScreenModel screen(40);
  const ScreenSnapshot shown = screen.Snapshot();
  screen.PlaceCursor(10, 1);
  screen.WriteCharacters("\x84\xa0");  // code page 866: Д а
  screen.SetCursorVisible(true);

  const std::string expected =
      "\x1b[?25l\x1b[0;37;40m\x1b[10;1H\xd0\x94\xd0\xb0" + Blanks(38) + "\x1b[10;3H\x1b[?25h";
  EXPECT_EQ(ComposeFrame(screen, &shown), expected);
}

TEST(ComposeFrame, NeverSendsAControlCodeFromACell) {
  ScreenModel screen(80);
  // ESC, CR and BEL in cells would move or clear the terminal's screen.
  screen.WriteCharacters("\x1b\r\a");
  const ScreenSnapshot blank = ScreenModel(80).Snapshot();
  const std::string frame = ComposeFrame(screen, &blank);
  // ← ♪ • for ESC, CR and BEL, as a text-mode display shows them.
  const std::string expected =
      "\x1b[?25l\x1b[0;37;40m\x1b[1;1H\xe2\x86\x90\xe2\x99\xaa\xe2\x80\xa2" + Blanks(77) +
      "\x1b[1;4H";
  EXPECT_EQ(frame, expected);
}

}  // namespace
