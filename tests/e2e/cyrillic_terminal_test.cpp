// The real binary on terminals of different character sets: the screen
// is written in the set of the locale when it is one of the Cyrillic
// eight-bit sets, in UTF-8 otherwise; the printed screen is UTF-8 always.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/scratch_folder.h"
#include "support/screen_rows.h"
#include "support/text_lines.h"

namespace {

constexpr std::string_view kSmallProgram = "%1234\r\nN10 G00 X1\r\nN20 M30\r\n";

bool Holds(const std::string& bytes, const std::string& part) {
  return bytes.find(part) != std::string::npos;
}

class CyrillicTerminal : public ::testing::Test {
 protected:
  void SetUp() override { folder_.WriteFile("part.nc", kSmallProgram); }

  // The run's bytes on a terminal of the locale `name`, compiled from the
  // Russian locale sources in `charmap`; false when locales cannot be made here.
  bool RunInLocale(const std::string& charmap, TerminalRun& run) {
    const std::string name = "ru_RU." + charmap;
    if (!CompileLocale(locales_.path(), name, "ru_RU", charmap)) return false;
    run = RunOnTerminal(folder_.path(), {"part.nc", "100"},
                        {{"LOCPATH", locales_.path().string()}, {"LC_ALL", name}});
    return true;
  }

  ScratchFolder folder_;
  ScratchFolder locales_;
};

TEST_F(CyrillicTerminal, ACyrillicTerminalGetsTheScreenInItsOwnSet) {
  // The closing text's "Гуляй..." in each set, from the sets' tables.
  const struct Row {
    const char* charmap;
    std::string closing;
  } rows[] = {
      {"KOI8-R", "\xe7\xd5\xcc\xd1\xca..."},
      {"ISO-8859-5", "\xb3\xe3\xdb\xef\xd9..."},
      {"CP1251", "\xc3\xf3\xeb\xff\xe9..."},
      {"IBM866", "\x83\xe3\xab\xef\xa9..."},
  };
  for (const Row& row : rows) {
    TerminalRun run;
    if (!RunInLocale(row.charmap, run)) GTEST_SKIP() << "localedef cannot compile ru_RU here";
    EXPECT_EQ(run.exitStatus, 0) << row.charmap;
    EXPECT_TRUE(Holds(run.bytes, row.closing)) << row.charmap;
    EXPECT_FALSE(Holds(run.bytes, "Гуляй")) << row.charmap << ": the UTF-8 of the closing text";
  }
}

// The printed screen is for programs, not for a terminal: UTF-8 in any locale.
TEST_F(CyrillicTerminal, ThePrintedScreenStaysUtf8) {
  if (!CompileLocale(locales_.path(), "ru_RU.KOI8-R", "ru_RU", "KOI8-R")) {
    GTEST_SKIP() << "localedef cannot compile ru_RU here";
  }
  const BinaryOutcome run =
      RunPiped(folder_.path(), {"part.nc", "100"}, "",
               {{"LOCPATH", locales_.path().string()}, {"LC_ALL", "ru_RU.KOI8-R"}});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(Lines(run.output).at(11), ClosingRow());
}

// A UTF-8 locale and the C locale keep the UTF-8 screen.
TEST_F(CyrillicTerminal, TheUtf8AndCLocalesKeepUtf8) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    const TerminalRun run = RunOnTerminal(folder_.path(), {"part.nc", "100"}, {{"LC_ALL", locale}});
    EXPECT_EQ(run.exitStatus, 0) << locale;
    EXPECT_TRUE(Holds(run.bytes, ClosingRow().substr(29))) << locale;
  }
}

}  // namespace
