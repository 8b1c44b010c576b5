// The terminal's character set from the locale: UTF-8 for the C and UTF-8
// locales, and the program's own locale left as it was.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/screen_model.h"
#include "console/terminal_codeset.h"
#include "console/terminal_view.h"

namespace {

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
  EXPECT_EQ(ComposeFrame(screen, &shown, CellEncodingForCodeset("KOI8-R")), expected);
}

}  // namespace
