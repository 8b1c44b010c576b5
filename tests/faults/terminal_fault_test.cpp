// A termination signal in the middle of a large run on a real terminal (a
// tmux pane, driven by the end-to-end tests' tmux session): the run ends
// with 128 + the signal, the parts hold whole lines, and the terminal gets
// back the modes and the visible cursor it had before.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_parts.h"
#include "support/scratch_folder.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

TEST(TerminalFault, SigtermInTheMiddleOfALargeRunGivesTheTerminalBack) {
  if (!TmuxIsAvailable()) GTEST_SKIP() << "tmux is not installed";
  constexpr int kLines = 20000;
  const std::vector<std::string> parts = PartsOfXLines(kLines, 200);
  ScratchFolder folder;
  folder.WriteFile("INPUT.NC", ProgramOfXLines(kLines));
  // Part 3 is a FIFO: with part 2 complete, the run waits in opening it
  // until the signal has been sent and this side reads.
  const fs::path fifoPath = folder.path() / "NUM_____.3--";
  ASSERT_EQ(mkfifo(fifoPath.c_str(), 0644), 0);

  TmuxSession session(folder, 80, 25, {"INPUT.NC", "200"});
  ASSERT_TRUE(PollUntil([&] {
    std::error_code missing;
    return fs::file_size(folder.path() / "NUM_____.2--", missing) == parts[1].size();
  })) << session.ScreenText();
  const int pid = session.BinaryPid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  const int fifo = open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);

  EXPECT_EQ(session.WaitForExitStatus(), 128 + SIGTERM) << session.ScreenText();
  EXPECT_FALSE(session.ModesBefore().empty());
  EXPECT_EQ(session.ModesAfter(), session.ModesBefore()) << "the terminal's modes were not given back";
  EXPECT_TRUE(session.Cursor().visible) << "the cursor was left hidden";

  // Part 3 fits into the FIFO's buffer whole, so the run never waits on it.
  std::string fifoBytes;
  char buffer[65536];
  for (ssize_t count; (count = read(fifo, buffer, sizeof buffer)) > 0;) {
    fifoBytes.append(buffer, static_cast<std::size_t>(count));
  }
  close(fifo);
  std::vector<std::string> written;
  for (int part = 1; fs::exists(folder.path() / PartName(part)); ++part) {
    written.push_back(part == 3 ? fifoBytes : folder.ReadFile(PartName(part)));
  }
  EXPECT_EQ(StoppedRunMismatch(written, parts), "");
  EXPECT_EQ(folder.ReadFile("INPUT.NC"), ProgramOfXLines(kLines));
  EXPECT_EQ(folder.FileNames().size(), written.size() + 1) << "files other than the input and the parts";
}

}  // namespace
