// What a prepared name in the output folder cannot do: aim an output at
// another file through a link, hold the run with a FIFO or a device, or
// overwrite an earlier output through a hard link. And what cannot be read
// twice is no input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "error_of.h"
#include "fault_file_system.h"
#include "support/scratch_folder.h"
#include "textfile/file_table.h"

namespace {

constexpr FailPlace kHere{77};
const std::string kEarlierLines = "%1\r\nG1\r\n";

bool IsSymlink(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored));
}

// A name that is a link is refused with 75 before anything is created,
// emptied or written, whatever the link points at.
TEST(SafeOpening, AnOutputNameThatIsALinkIsRefused) {
  ScratchFolder dir;
  struct Row {
    const char* label;
    std::string target;  // relative to the folder
  } const rows[] = {
      {"a link to another file", "other.txt"},
      {"a link to a file not there yet", "absent.txt"},
      {"a link to an earlier output", "out1.nc"},
  };
  for (const Row& row : rows) {
    dir.WriteFile("other.txt", "keep me\n");
    FileTable files;
    files.OpenOutput(2, dir.Path("out1.nc"), kHere);
    files.WriteText(2, "%1", kHere);
    files.EndLine(2, kHere);
    files.CloseFile(2, kHere);
    std::filesystem::remove(dir.Path("link.nc"));
    ASSERT_EQ(::symlink(row.target.c_str(), dir.Path("link.nc").c_str()), 0) << row.label;

    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("link.nc"), kHere); }), 75) << row.label;
    EXPECT_EQ(ErrorOf([&] { files.WriteText(2, "X", kHere); }), 54) << row.label << ": not open";
    EXPECT_EQ(files.CloseAll(), std::nullopt) << row.label;
    EXPECT_EQ(dir.ReadFile("other.txt"), "keep me\n") << row.label;
    EXPECT_EQ(dir.ReadFile("out1.nc"), "%1\r\n") << row.label;
    EXPECT_FALSE(dir.Exists("absent.txt")) << row.label << ": created through the link";
    EXPECT_TRUE(IsSymlink(dir.Path("link.nc"))) << row.label;
  }
}

// Only an ordinary file keeps what is written; anything else is 75 at once,
// without waiting for the other end of a FIFO.
TEST(SafeOpening, AnOutputThatIsNoOrdinaryFileIsRefused) {
  ScratchFolder dir;
  ASSERT_EQ(::mkfifo(dir.Path("unread.fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(dir.Path("read.fifo").c_str(), 0644), 0);
  const int reader = ::open(dir.Path("read.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct Row {
    const char* label;
    std::string name;
  } const rows[] = {
      {"a FIFO that no one reads", dir.Path("unread.fifo")},
      {"a FIFO with a reader", dir.Path("read.fifo")},
      {"a character device", "/dev/null"},
  };
  for (const Row& row : rows) {
    FileTable files;
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, row.name, kHere); }), 75) << row.label;
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("plain.nc"), kHere); }), 0)
        << row.label << ": the number stays free";
  }
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "something reached the FIFO";
  ::close(reader);
}

// A hard link to an output written earlier is the same file: writing it
// would destroy the earlier lines. The same name opened again is emptied,
// as asked.
TEST(SafeOpening, AHardLinkToAnEarlierOutputIsRefusedWith55) {
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("out1.nc"), kHere);
  files.WriteText(2, "%1", kHere);
  files.EndLine(2, kHere);
  files.CloseFile(2, kHere);
  ASSERT_EQ(::link(dir.Path("out1.nc").c_str(), dir.Path("out3.nc").c_str()), 0);

  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("out3.nc"), kHere); }), 55);
  EXPECT_EQ(dir.ReadFile("out1.nc"), "%1\r\n");
  // Under another number while the first is still open, too.
  files.OpenOutput(3, dir.Path("out1.nc"), kHere);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(4, dir.Path("out3.nc"), kHere); }), 55);
  files.WriteText(3, "%2", kHere);
  files.CloseFile(3, kHere);
  EXPECT_EQ(dir.ReadFile("out1.nc"), "%2");
}

// A hard link made before the run is no earlier output: a file that only
// shares its contents with another name is emptied as usual.
TEST(SafeOpening, AHardLinkToAFileNotWrittenIsEmptiedAsUsual) {
  ScratchFolder dir;
  dir.WriteFile("old.nc", kEarlierLines);
  ASSERT_EQ(::link(dir.Path("old.nc").c_str(), dir.Path("out.nc").c_str()), 0);
  FileTable files;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), "");
}

// Creating a file fails with ENOENT only when a folder on its way is gone,
// the current folder included: that is 76, not a missing input's 53.
TEST(SafeOpening, AnOutputWhoseFolderIsGoneIs76) {
  {
    FaultFileSystem faults;
    faults.openFailure = ENOENT;
    FileTable files(faults);
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, "NUM_____.1--", kHere); }), 76);
    EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, "INPUT.NC", kHere); }), 53);
  }
  // The real case: the current folder removed while the run waits.
  ScratchFolder dir;
  ASSERT_EQ(::mkdir(dir.Path("gone").c_str(), 0755), 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path("gone"));
  ASSERT_EQ(::rmdir(dir.Path("gone").c_str()), 0);
  FileTable files;
  const int error = ErrorOf([&] { files.OpenOutput(2, "NUM_____.1--", kHere); });
  std::filesystem::current_path(before);
  EXPECT_EQ(error, 76);
}

// The input is read twice; only an ordinary file can be.
TEST(SafeOpening, AnInputThatIsNoOrdinaryFileIsRefusedWith75) {
  for (const char* name : {"/dev/zero", "/dev/null"}) {
    FileTable files;
    EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, name, kHere); }), 75) << name;
    EXPECT_EQ(ErrorOf([&] { files.AtEndOfFile(1, kHere); }), 54) << name << ": not open";
  }
  FileTable files;
  EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, "NULL:", kHere); }), 0) << "the null device";
  EXPECT_TRUE(files.AtEndOfFile(1, kHere));
}

// An input may well be a link: only outputs refuse them.
TEST(SafeOpening, AnInputNameThatIsALinkIsFollowed) {
  ScratchFolder dir;
  dir.WriteFile("real.nc", kEarlierLines);
  ASSERT_EQ(::symlink("real.nc", dir.Path("link.nc").c_str()), 0);
  FileTable files;
  files.OpenInput(1, dir.Path("link.nc"), kHere);
  Text line;
  files.ReadTextLine(1, line, kHere);
  EXPECT_EQ(line, "%1");
}

}  // namespace
