// Faults of the operating system that real files cannot be made to show,
// put in through the file services: interrupted calls, short writes, a disk
// that fills at a chosen byte, media errors, refused openings and closings.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

#include "console/stop_request.h"
#include "fault_file_system.h"
#include "scoped_temp_dir.h"
#include "textfile/file_table.h"

namespace {

constexpr FailPlace kHere{61};

int ErrorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const RunTimeError& failure) {
    return failure.errorNumber();
  }
  return 0;
}

std::string Line(int i) { return "N" + std::to_string(10000 + i) + " G01 X1.5"; }  // 15 bytes

TEST(SystemFaults, InterruptedCallsAreRepeated) {
  ScopedTempDir dir;
  dir.WriteFile("in.nc", "ONE\r\nTWO\r\n");
  FaultFileSystem faults;
  FileTable files(faults);
  faults.interruptions = 3;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  faults.interruptions = 2;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  Text line;
  while (!files.AtEndOfFile(1, kHere)) {
    faults.interruptions = 1;
    files.ReadTextLine(1, line, kHere);
    files.WriteText(2, line, kHere);
    files.EndLine(2, kHere);
  }
  faults.interruptions = 2;
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), "ONE\r\nTWO\r\n");
}

TEST(SystemFaults, ShortWritesAreCompleted) {
  ScopedTempDir dir;
  FaultFileSystem faults;
  faults.largestWrite = 7;
  FileTable files(faults);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    files.WriteText(2, Line(i), kHere);
    files.EndLine(2, kHere);
    expected += Line(i) + "\r\n";
  }
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), expected);
  EXPECT_GT(faults.writes, 1);
}

// The disk fills 100000 bytes in, well past the first buffer: the run stops
// with 61, and after the frame's CloseAll the file holds exactly the bytes
// before the full disk, so every complete line before it.
TEST(SystemFaults, FullDiskKeepsEverythingBeforeIt) {
  constexpr std::size_t kRoom = 100000;
  ScopedTempDir dir;
  FaultFileSystem faults;
  faults.roomLeft = kRoom;
  FileTable files(faults);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  std::string offered;
  int failure = 0;
  for (int i = 0; i < 20000 && failure == 0; ++i) {
    failure = ErrorOf([&] {
      files.WriteText(2, Line(i), kHere);
      offered += Line(i);
      files.EndLine(2, kHere);
      offered += "\r\n";
    });
  }
  EXPECT_EQ(failure, 61);
  faults.roomLeft.reset();  // room again: nothing more may land behind the gap
  EXPECT_EQ(ErrorOf([&] { files.WriteText(2, "LATER", kHere); }), 61);
  EXPECT_EQ(files.CloseAll(), 61);
  const std::string written = dir.ReadFile("out.nc");
  EXPECT_EQ(written, offered.substr(0, kRoom));
  // 100000 = 5882 lines of 17 bytes and 6 bytes of the next.
  EXPECT_EQ(written.substr(kRoom - 6), Line(5882).substr(0, 6));
}

TEST(SystemFaults, DiskFullWhenTheSystemWritesNothing) {
  ScopedTempDir dir;
  FaultFileSystem faults;
  FileTable files(faults);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.WriteText(2, "N10", kHere);
  faults.roomLeft = 0;
  EXPECT_EQ(ErrorOf([&] { files.CloseFile(2, kHere); }), 61);
  EXPECT_EQ(dir.ReadFile("out.nc"), "");
}

TEST(SystemFaults, FailedOpeningsMapToTheirNumbers) {
  const struct Row {
    int failure;
    int expected;
  } rows[] = {
      {EACCES, 75}, {EPERM, 75},   {EMFILE, 67}, {ENFILE, 67}, {ENOMEM, 7},  {EROFS, 70},
      {EIO, 72},    {EXDEV, 74},   {ENXIO, 57},  {ENODEV, 57}, {ENOSPC, 61}, {EDQUOT, 61},
      {EFBIG, 61},  {ENOTDIR, 76}, {EISDIR, 75}, {ELOOP, 51},  {EINVAL, 51},
  };
  ScopedTempDir dir;
  for (const Row& row : rows) {
    FaultFileSystem faults;
    faults.openFailure = row.failure;
    FileTable files(faults);
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("out.nc"), kHere); }), row.expected)
        << "errno " << row.failure;
    EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, dir.Path("in.nc"), kHere); }), row.expected)
        << "errno " << row.failure;
  }
  EXPECT_FALSE(dir.Exists("out.nc"));
}

TEST(SystemFaults, FailedReadsMapToTheirNumbers) {
  ScopedTempDir dir;
  dir.WriteFile("in.nc", "ONE\r\nTWO");
  FaultFileSystem faults;
  FileTable files(faults);
  faults.readFailure = EIO;
  EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, dir.Path("in.nc"), kHere); }), 72);
  EXPECT_EQ(faults.closes, 1) << "the file is closed again";
  faults.readFailure = 0;
  files.OpenInput(1, dir.Path("in.nc"), kHere);  // the number stayed free
  Text line;
  files.ReadTextLine(1, line, kHere);
  EXPECT_EQ(line, "ONE");
  // TWO runs to the end of the block; only the next block can end it.
  faults.readFailure = EIO;
  EXPECT_EQ(ErrorOf([&] { files.ReadTextLine(1, line, kHere); }), 72);
}

TEST(SystemFaults, FailedCloseIsReportedOnceAndFreesTheNumber) {
  ScopedTempDir dir;
  for (const auto& [failure, expected] : {std::pair{EIO, 72}, std::pair{EINTR, 51}}) {
    FaultFileSystem faults;
    FileTable files(faults);
    files.OpenOutput(2, dir.Path("out.nc"), kHere);
    files.WriteText(2, "KEPT", kHere);
    faults.closeFailure = failure;
    EXPECT_EQ(ErrorOf([&] { files.CloseFile(2, kHere); }), expected) << "errno " << failure;
    EXPECT_EQ(faults.closes, 1) << "a close is never repeated, errno " << failure;
    EXPECT_EQ(dir.ReadFile("out.nc"), "KEPT");
    faults.closeFailure = 0;
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("out.nc"), kHere); }), 0);
  }
}

// One file that cannot be written does not keep the others from getting
// their lines, nor from being closed.
TEST(SystemFaults, CloseAllClosesEveryFileWhenOneFails) {
  ScopedTempDir dir;
  dir.WriteFile("in.nc", "IN\r\n");
  FaultFileSystem faults;
  {
    FileTable files(faults);
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    files.OpenOutput(2, dir.Path("bad.nc"), kHere);
    files.OpenOutput(3, dir.Path("good.nc"), kHere);
    files.WriteText(2, "LOST", kHere);
    files.WriteText(3, "GOOD", kHere);
    faults.writeFailureOf[faults.opened[1]] = EIO;
    EXPECT_EQ(files.CloseAll(), 72);
    EXPECT_EQ(faults.closes, 3);
    EXPECT_EQ(dir.ReadFile("good.nc"), "GOOD");
  }
  {
    faults.opened.clear();
    faults.writeFailureOf.clear();
    FileTable files(faults);
    files.OpenOutput(2, dir.Path("bad.nc"), kHere);
    files.OpenOutput(3, dir.Path("good.nc"), kHere);
    files.WriteText(2, "LOST", kHere);
    files.WriteText(3, "AGAIN", kHere);
    faults.writeFailureOf[faults.opened[0]] = ENOSPC;
  }
  EXPECT_EQ(faults.closes, 5) << "the table's end closes every file";
  EXPECT_EQ(dir.ReadFile("good.nc"), "AGAIN");
}

class TerminationRequest : public ::testing::Test {
 protected:
  void TearDown() override { stop_request::ClearStopRequests(); }
};

// A termination signal stops the run when the input needs its next block,
// between whole lines; the closing then puts every line written into the file.
TEST_F(TerminationRequest, StopsTheRunAtTheNextBlockWithWholeLinesWritten) {
  ScopedTempDir dir;
  dir.WriteFile("in.nc", "ONE\r\nTWO\r\nTHREE");
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  stop_request::RequestTermination(SIGTERM);
  Text line;
  int exitStatus = 0;
  try {
    while (!files.AtEndOfFile(1, kHere)) {
      files.ReadTextLine(1, line, kHere);
      files.WriteText(2, line, kHere);
      files.EndLine(2, kHere);
    }
  } catch (const RunHalted& halt) {
    exitStatus = halt.exitStatus();
  }
  EXPECT_EQ(exitStatus, 128 + SIGTERM);
  files.CloseAll();
  // The whole file came in one block; THREE has no CR, so only the next block
  // could tell where it ends, and that read is the one refused.
  EXPECT_EQ(dir.ReadFile("out.nc"), "ONE\r\nTWO\r\n");
}

}  // namespace
