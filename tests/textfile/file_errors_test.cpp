// The run-time errors of opening, reading, writing and closing, made with
// real files (the tests run as root, so no error here rests on permission bits).
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "fault_file_system.h"
#include "support/scratch_folder.h"
#include "textfile/file_table.h"

namespace {

// The value is arbitrary but is compared: ErrorOf expects every error it catches to carry this
// place.
constexpr FailPlace kHere{791};

// The error number a step raised, or 0. The place must be the one given.
int ErrorOf(const std::function<void()>& step) {
  // Only RunTimeError is turned into a number; any other exception passes through and fails the
  // test. The place is checked with EXPECT because the ASSERT macros need a function returning
  // void.
  try {
    step();
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.failPosition(), kHere.value);
    return failure.errorNumber();
  }
  return 0;
}

TEST(FileErrors, OpeningFailures) {
  ScratchFolder dir;
  dir.WriteFile("present.nc", "X\r\n");
  ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0755), 0);
  // An ordinary file, used below as if it were a directory in plain/x.nc.
  dir.WriteFile("plain", "");
  // The expected numbers separate the cases: 53 when only the last part of the path is missing, 76
  // when the directory before it is missing or is no directory, 75 when the name is itself a
  // directory, and 64 when it is empty.
  struct Row {
    const char* label;
    bool forOutput;
    std::string name;
    int expected;
  } const rows[] = {
      {"missing file", false, dir.Path("missing.nc"), 53},
      {"missing file in the current folder", false, "no-such-file-here.nc", 53},
      {"missing directory", false, dir.Path("nowhere/missing.nc"), 76},
      {"missing directory, output", true, dir.Path("nowhere/out.nc"), 76},
      {"a file where a directory should be", false, dir.Path("plain/x.nc"), 76},
      {"empty name", false, "", 64},
      {"empty name, output", true, "", 64},
      {"a directory for input", false, dir.Path("folder"), 75},
      {"a directory for output", true, dir.Path("folder"), 75},
  };
  for (const Row& row : rows) {
    // A new table for each row, since the second opening below succeeds and would keep its number
    // in use.
    FileTable files;
    const int got = ErrorOf([&] {
      if (row.forOutput) {
        files.OpenOutput(2, row.name, kHere);
      } else {
        files.OpenInput(1, row.name, kHere);
      }
    });
    EXPECT_EQ(got, row.expected) << row.label;
    // A failed opening leaves the number free.
    EXPECT_EQ(
        ErrorOf([&] { files.OpenInput(row.forOutput ? 2 : 1, dir.Path("present.nc"), kHere); }), 0)
        << row.label;
  }
  // The output row must not have created the missing directory on its way to 76.
  EXPECT_FALSE(dir.Exists("nowhere"));
}

TEST(FileErrors, NumberAlreadyOpenLeavesTheNamedFileUntouched) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", "IN\r\n");
  dir.WriteFile("keep.nc", "KEEP\r\n");
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  // Number 1 is open for input and number 2 for output; a second opening gives 55 in either
  // direction. The check has to come before the file is touched, or keep.nc would be emptied and
  // new.nc created.
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(1, dir.Path("keep.nc"), kHere); }), 55);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("keep.nc"), kHere); }), 55);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("new.nc"), kHere); }), 55);
  EXPECT_EQ(ErrorOf([&] { files.OpenInput(2, dir.Path("in.nc"), kHere); }), 55);
  EXPECT_EQ(dir.ReadFile("keep.nc"), "KEEP\r\n");
  EXPECT_FALSE(dir.Exists("new.nc"));
}

TEST(FileErrors, WrongDirectionAndNumbersNotOpen) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", "IN\r\n");
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  Text line;
  // KeepLineViews needs an object to call back; here the call is refused, so an empty callback is
  // enough.
  struct : LineViewKeeper {
    void ViewsDue() noexcept override {}
  } keeper;
  // The steps capture the table by reference and run one after another on the same two open files,
  // so what they leave behind can be checked afterwards. A wrong direction and a number not open,
  // -1 included, give the same 54.
  const struct Row {
    const char* label;
    std::function<void()> step;
  } rows[] = {
      {"read an output", [&] { files.ReadTextLine(2, line, kHere); }},
      {"end test of an output", [&] { files.AtEndOfFile(2, kHere); }},
      {"read or end test of an output",
       [&] { files.ReadTextLineViewUnlessAtEnd(2, kHere, kHere); }},
      {"keep the line views of an output", [&] { files.KeepLineViews(2, keeper, kHere); }},
      {"write to an input", [&] { files.WriteText(1, "X", kHere); }},
      {"line end to an input", [&] { files.EndLine(1, kHere); }},
      {"read a number not open", [&] { files.ReadTextLine(3, line, kHere); }},
      {"end test of a number not open", [&] { files.AtEndOfFile(-1, kHere); }},
      {"write to a number not open", [&] { files.WriteText(3, "X", kHere); }},
      {"line end to a number not open", [&] { files.EndLine(3, kHere); }},
  };
  for (const Row& row : rows) EXPECT_EQ(ErrorOf(row.step), 54) << row.label;
  // Nothing was consumed or written by the refused steps.
  files.ReadTextLine(1, line, kHere);
  // The first line is still the next one to be read, so no refused step moved the input forward.
  EXPECT_EQ(line, "IN");
  // Closing comes before out.nc is read back, so buffered output would have reached the file by
  // then. The empty content also shows that closing adds no bytes of its own.
  EXPECT_EQ(files.CloseAll(), std::nullopt);
  EXPECT_EQ(dir.ReadFile("out.nc"), "");
}

TEST(FileErrors, ClosedNumberIsNotOpen) {
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(ErrorOf([&] { files.WriteText(2, "X", kHere); }), 54);
  // Closing a number that is not open is no error, unlike writing to it.
  EXPECT_EQ(ErrorOf([&] { files.CloseFile(2, kHere); }), 0);
  EXPECT_EQ(files.CloseAll(), std::nullopt);
}

TEST(FileErrors, ReadingPastTheEndIs62) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", "ONLY");
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  // The old text must be replaced, not added to. The file's only line has no line end and still
  // counts as a full line.
  Text line = "old contents";
  files.ReadTextLine(1, line, kHere);
  EXPECT_EQ(line, "ONLY");
  EXPECT_EQ(ErrorOf([&] { files.ReadTextLine(1, line, kHere); }), 62);
  EXPECT_EQ(ErrorOf([&] { files.ReadTextLine(1, line, kHere); }), 62) << "the end stays in place";
}

// A disk with no room left answers ENOSPC; output is buffered, so the
// failure comes when the line is flushed by the closing.
TEST(FileErrors, FullDiskIs61) {
  ScratchFolder dir;
  FaultFileSystem full;
  // No room from the start. Opening still works, since only writes draw on the room.
  full.roomLeft = 0;
  FileTable files(full);
  files.OpenOutput(2, dir.Path("full.nc"), kHere);
  // This call and the next stand outside ErrorOf, so an error raised before the close would fail
  // the test.
  files.WriteText(2, "N10 G01 X1", kHere);
  files.EndLine(2, kHere);
  EXPECT_EQ(ErrorOf([&] { files.CloseFile(2, kHere); }), 61);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("other.nc"), kHere); }), 0)
      << "the number is free after a failed close";
}

TEST(FileErrors, FullDiskReportedByCloseAll) {
  ScratchFolder dir;
  FaultFileSystem full;
  full.roomLeft = 0;
  FileTable files(full);
  files.OpenOutput(2, dir.Path("full.nc"), kHere);
  files.WriteText(2, "N10", kHere);
  // CloseAll returns the error number instead of raising it, and takes no place. The file counts
  // as closed despite the failure, so the second call has nothing to report.
  EXPECT_EQ(files.CloseAll(), 61);
  EXPECT_EQ(files.CloseAll(), std::nullopt) << "nothing is left open";
}

}  // namespace
