// A file being read must never be emptied by opening it for output under
// another number, whatever name or link leads to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "error_of.h"
#include "support/scratch_folder.h"
#include "textfile/file_table.h"

namespace {

constexpr FailPlace kHere{42};
const std::string kInput = "%100\r\nN1 G00 X0\r\n";

TEST(InputOutputGuard, TheFileBeingReadIsNotEmptied) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", kInput);
  ASSERT_EQ(::link(dir.Path("in.nc").c_str(), dir.Path("hard.nc").c_str()), 0);
  const struct Row {
    const char* label;
    std::string outputName;
  } rows[] = {
      {"the same name", dir.Path("in.nc")},
      {"another spelling of the path", dir.Path("./in.nc")},
      {"a hard link", dir.Path("hard.nc")},
  };
  for (const Row& row : rows) {
    FileTable files;
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, row.outputName, kHere); }), 55) << row.label;
    EXPECT_EQ(dir.ReadFile("in.nc"), kInput) << row.label;
    // The input reads on as before, and number 2 is still free.
    Text line;
    files.ReadTextLine(1, line, kHere);
    EXPECT_EQ(line, "%100") << row.label;
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("other.nc"), kHere); }), 0) << row.label;
  }
}

// A symbolic link is refused as every output name that is a link is (75),
// before the file it leads to is looked at.
TEST(InputOutputGuard, ASymbolicLinkToTheInputIsRefusedAsALink) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", kInput);
  ASSERT_EQ(::symlink(dir.Path("in.nc").c_str(), dir.Path("soft.nc").c_str()), 0);
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("soft.nc"), kHere); }), 75);
  EXPECT_EQ(dir.ReadFile("in.nc"), kInput);
}

// An empty file needs no cutting, but the guard comes first all the same:
// the input must not be opened for writing as well.
TEST(InputOutputGuard, AnEmptyInputIsRefusedAsOutputToo) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", "");
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("in.nc"), kHere); }), 55);
  EXPECT_EQ(ErrorOf([&] { files.WriteText(2, "X", kHere); }), 54);
}

TEST(InputOutputGuard, AfterTheInputIsClosedTheFileMayBeWritten) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", kInput);
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  files.CloseFile(1, kHere);
  files.OpenOutput(2, dir.Path("in.nc"), kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("in.nc"), "");
}

TEST(InputOutputGuard, AFileMayBeOpenForInputTwice) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", kInput);
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  EXPECT_EQ(ErrorOf([&] { files.OpenInput(2, dir.Path("in.nc"), kHere); }), 0);
}

}  // namespace
