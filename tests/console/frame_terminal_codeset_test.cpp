// The terminal's character set: the glyphs converted for the four Cyrillic
// sets, UTF-8 for every other locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/screen_model.h"
#include "console/terminal_codeset.h"
#include "console/terminal_view.h"

namespace {

TEST(TerminalCodeset, TheCellsInEachCyrillicSet) {
  // Code page 866: А 0x80, я 0xEF, Ё 0xF0, ═ 0xCD, ☺ 0x01 (a control code's glyph).
  const struct Row {
    const char* codeset;
    std::string capitalA, smallYa, capitalYo, doubleLine, smile;
  } rows[] = {
      {"KOI8-R", "\xe1", "\xd1", "\xb3", "\xa0", "?"},
      {"ISO-8859-5", "\xb0", "\xef", "\xa1", "?", "?"},
      {"CP1251", "\xc0", "\xff", "\xa8", "?", "?"},
      {"IBM866", "\x80", "\xef", "\xf0", "\xcd", "?"},
  };
  for (const Row& row : rows) {
    const CellEncoding cells = terminal::CellEncodingForCodeset(row.codeset);
    EXPECT_EQ(cells[0x80], row.capitalA) << row.codeset;
    EXPECT_EQ(cells[0xEF], row.smallYa) << row.codeset;
    EXPECT_EQ(cells[0xF0], row.capitalYo) << row.codeset;
    EXPECT_EQ(cells[0xCD], row.doubleLine) << row.codeset;
    EXPECT_EQ(cells[0x01], row.smile) << row.codeset;
    EXPECT_EQ(cells['N'], "N") << row.codeset;
    EXPECT_EQ(cells[0x00], " ") << row.codeset;
  }
  EXPECT_EQ(terminal::CellEncodingForCodeset("UTF-8"), Utf8CellEncoding());
  EXPECT_EQ(terminal::CellEncodingForCodeset("ANSI_X3.4-1968"), Utf8CellEncoding());
}

// Sets LC_ALL for the test's life, then puts back what was there.
class LocaleVariable {
 public:
  explicit LocaleVariable(const char* value) {
    if (const char* found = std::getenv("LC_ALL")) before_ = found;
    setenv("LC_ALL", value, 1);
  }
  ~LocaleVariable() {
    if (before_) {
      setenv("LC_ALL", before_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> before_;
};

TEST(TerminalCodeset, TheCAndUtf8LocalesKeepUtf8) {
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "no_SUCH.LOCALE"}) {
    LocaleVariable variable(locale);
    EXPECT_EQ(terminal::CellEncodingOfTerminal(), Utf8CellEncoding()) << locale;
    // Nothing else may depend on the locale: the program's own stays "C".
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << locale;
  }
}

TEST(ComposeFrame, WritesTheCellsInTheTerminalsSet) {
  ScreenModel screen(40);
  const ScreenSnapshot shown = screen.Snapshot();
  screen.PlaceCursor(10, 1);
  screen.WriteCharacters("\x84\xa0");  // code page 866: Д а
  const std::string expected =
      "\x1b[?25l\x1b[0;37;40m\x1b[10;1H\xe4\xc1" + std::string(38, ' ') + "\x1b[10;3H";
  EXPECT_EQ(ComposeFrame(screen, &shown, terminal::CellEncodingForCodeset("KOI8-R")), expected);
}

}  // namespace
