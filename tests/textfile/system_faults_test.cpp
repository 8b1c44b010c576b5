// Faults of the operating system that real files cannot be made to show,
// put in through the file services: interrupted calls, short writes, a disk
// that fills at a chosen byte, media errors, refused openings and closings.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "error_of.h"
#include "fault_file_system.h"
#include "run_control/stop_request.h"
#include "support/scratch_folder.h"
#include "textfile/file_table.h"

namespace {

constexpr FailPlace kHere{61};

// Output buffers of the size these tests were laid out for: the lines they
// write fill several, and one line is longer than a whole buffer.
constexpr std::size_t kSmallBuffer = 64 * 1024;

std::string Line(int i) { return "N" + std::to_string(10000 + i) + " G01 X1.5"; }  // 15 bytes

TEST(SystemFaults, InterruptedCallsAreRepeated) {
  ScratchFolder dir;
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
  ScratchFolder dir;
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
  ScratchFolder dir;
  FaultFileSystem faults;
  faults.roomLeft = kRoom;
  FileTable files(faults, kSmallBuffer);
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
  // 100000 = 5882 lines of 17 bytes and 6 bytes of the next: the 6 bytes of
  // the cut line are taken back, the 5882 whole lines stay.
  constexpr std::size_t kWholeLines = 5882 * 17;
  EXPECT_EQ(written.size(), kWholeLines);
  EXPECT_TRUE(written == offered.substr(0, kWholeLines)) << "the whole lines were changed";
}

// How writing a series of lines ended: the file's bytes, the error number
// and place of the failure (0 for none), the lines written whole, and where
// in the file every write of the buffer ended.
struct WritingOutcome {
  std::string bytes;
  int errorNumber = 0;
  int failPosition = 0;
  int linesWritten = 0;
  std::vector<std::size_t> writeEnds;
};

// A line of two pieces: the N word of line i, then a rest whose length runs
// through 0 to 60 bytes, and now and then one longer than the whole buffer.
std::vector<std::string> LinePieces(int i) {
  const std::size_t restLength = i % 3001 == 3000 ? 70000 : static_cast<std::size_t>(i * 7 % 61);
  std::string numberWord("N");
  numberWord += std::to_string(i);
  return {numberWord, std::string(restLength, static_cast<char>('A' + i % 26))};
}

template <typename WriteOneLine>
WritingOutcome WriteLines(std::optional<std::size_t> room, WriteOneLine writeOneLine) {
  ScratchFolder dir;
  FaultFileSystem faults;
  faults.roomLeft = room;
  WritingOutcome outcome;
  {
    FileTable files(faults, kSmallBuffer);
    files.OpenOutput(2, dir.Path("out.nc"), kHere);
    try {
      for (int i = 0; i < 8000; ++i) {
        writeOneLine(files, LinePieces(i));
        ++outcome.linesWritten;
      }
      files.CloseFile(2, FailPlace{3});
    } catch (const RunTimeError& failure) {
      outcome.errorNumber = failure.errorNumber();
      outcome.failPosition = failure.failPosition();
    }
  }
  outcome.bytes = dir.ReadFile("out.nc");
  outcome.writeEnds = faults.writeEnds;
  return outcome;
}

// WriteLine is WriteText of the joined pieces and EndLine, to the byte: with
// room for everything, and with a disk that fills just before, at and after
// every place where either way of writing hands its buffer to the system
// (a line longer than the buffer among them).
TEST(SystemFaults, WriteLineWritesAndFailsAsWriteTextAndEndLine) {
  constexpr FailPlace kText{71};
  constexpr FailPlace kEnd{72};
  const auto byPieces = [&](std::optional<std::size_t> room) {
    return WriteLines(room, [&](FileTable& files, const std::vector<std::string>& line) {
      files.WriteLine(2, line[0], line[1], kText, kEnd);
    });
  };
  const auto byText = [&](std::optional<std::size_t> room) {
    return WriteLines(room, [&](FileTable& files, const std::vector<std::string>& line) {
      files.WriteText(2, line[0] + line[1], kText);
      files.EndLine(2, kEnd);
    });
  };

  const WritingOutcome allByPieces = byPieces(std::nullopt);
  const WritingOutcome allByText = byText(std::nullopt);
  ASSERT_EQ(allByPieces.bytes, allByText.bytes);
  ASSERT_EQ(allByPieces.linesWritten, 8000);
  ASSERT_GT(allByText.writeEnds.size(), 5u);

  std::vector<std::size_t> rooms = {0, 1};
  for (const auto& ends : {allByPieces.writeEnds, allByText.writeEnds}) {
    for (const std::size_t end : ends) {
      for (const std::size_t offset : {0, 1, 2, 4}) {
        rooms.push_back(end + offset);
        rooms.push_back(end - offset);
      }
    }
  }
  for (const std::size_t room : rooms) {
    if (room >= allByText.bytes.size()) continue;
    const WritingOutcome pieces = byPieces(room);
    const WritingOutcome text = byText(room);
    EXPECT_EQ(pieces.errorNumber, 61) << "room " << room;
    EXPECT_EQ(pieces.bytes, text.bytes) << "room " << room;
    EXPECT_EQ(pieces.failPosition, text.failPosition) << "room " << room;
    EXPECT_EQ(pieces.linesWritten, text.linesWritten) << "room " << room;
  }
}

TEST(SystemFaults, DiskFullWhenTheSystemWritesNothing) {
  ScratchFolder dir;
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
      {EIO, 72},    {EXDEV, 74},   {ENXIO, 75},  {ENODEV, 57}, {ENOSPC, 61}, {EDQUOT, 61},
      {EFBIG, 61},  {ENOTDIR, 76}, {EISDIR, 75}, {ELOOP, 75},  {EINVAL, 51},
  };
  ScratchFolder dir;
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
  ScratchFolder dir;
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
  ScratchFolder dir;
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
  ScratchFolder dir;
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
  ScratchFolder dir;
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
  static_cast<void>(files.CloseAll());  // the halt is what is tested
  // The whole file came in one block; THREE has no CR, so only the next block
  // could tell where it ends, and that read is the one refused.
  EXPECT_EQ(dir.ReadFile("out.nc"), "ONE\r\nTWO\r\n");
}

}  // namespace
