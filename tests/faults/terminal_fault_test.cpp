// A termination signal in the middle of a large run on a real terminal (a
// tmux pane, driven by the end-to-end tests' tmux session): the run ends
// with 128 + the signal, the parts hold whole lines, and the terminal gets
// back the modes and the visible cursor it had before.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "file_watch.h"
#include "program_parts.h"
#include "support/scratch_folder.h"
#include "support/screen_rows.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

TEST(TerminalFault, SigtermInTheMiddleOfALargeRunGivesTheTerminalBack) {
  if (!TmuxIsAvailable()) GTEST_SKIP() << "tmux is not installed";
  constexpr int kLines = 1000000;
  const std::vector<std::string> parts = PartsOfXLines(kLines, 1100);
  ScratchFolder folder;
  folder.WriteFile("INPUT.NC", ProgramOfXLines(kLines));

  // The signal goes the moment part 2 is complete, with some 900 parts
  // still to come.
  TmuxSession session(folder, 80, 25, {"INPUT.NC"});
  ASSERT_TRUE(session.WaitForRow(13, LimitRow(""))) << session.ScreenText();
  const int pid = session.BinaryPid();
  ASSERT_GT(pid, 0);
  WrittenAndClosedWatch partTwo(folder.path(), "NUM_____.2--");
  session.Type("1100");
  session.Key("Enter");
  ASSERT_TRUE(partTwo.WaitForClose(std::chrono::seconds(30))) << session.ScreenText();
  kill(pid, SIGTERM);

  EXPECT_EQ(session.WaitForExitStatus(), 128 + SIGTERM) << session.ScreenText();
  EXPECT_FALSE(session.ModesBefore().empty());
  EXPECT_EQ(session.ModesAfter(), session.ModesBefore())
      << "the terminal's modes were not given back";
  EXPECT_TRUE(session.Cursor().visible) << "the cursor was left hidden";

  std::vector<std::string> written;
  for (int part = 1; fs::exists(folder.path() / PartName(part)); ++part) {
    written.push_back(folder.ReadFile(PartName(part)));
  }
  EXPECT_EQ(StoppedRunMismatch(written, parts), "");
  EXPECT_EQ(folder.ReadFile("INPUT.NC"), ProgramOfXLines(kLines));
  EXPECT_EQ(folder.FileNames().size(), written.size() + 1)
      << "files other than the input and the parts";
}

}  // namespace
