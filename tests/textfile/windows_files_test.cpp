// The file services of Windows under the file table: the failures Windows
// reports and the numbers they become, the same file reached by another
// name, and the names Windows takes for devices.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "error_of.h"
#include "fault_file_system.h"
#include "support/scratch_folder.h"
#include "textfile/file_table.h"

namespace {

constexpr FailPlace kHere{61};

// Each failure code as the opening meets it, for input and for output.
// ERROR_TOO_MANY_OPEN_FILES is 4, the number EINTR has: it must end the
// opening with 67, not be taken for an interruption and tried again.
TEST(WindowsFiles, FailedOpeningsMapToTheirNumbers) {
  const struct Row {
    DWORD failure;
    int expected;
  } rows[] = {
      {ERROR_FILE_NOT_FOUND, 53},
      {ERROR_PATH_NOT_FOUND, 76},
      {ERROR_TOO_MANY_OPEN_FILES, 67},
      {ERROR_ACCESS_DENIED, 75},
      {ERROR_NOT_ENOUGH_MEMORY, 7},
      {ERROR_INVALID_DRIVE, 53},
      {ERROR_CURRENT_DIRECTORY, 75},
      {ERROR_NOT_SAME_DEVICE, 74},
      {ERROR_NO_MORE_FILES, 53},
      {ERROR_WRITE_PROTECT, 70},
      {ERROR_BAD_UNIT, 57},
      {ERROR_NOT_READY, 71},
      {ERROR_CRC, 72},
      {ERROR_SEEK, 72},
      {ERROR_NOT_DOS_DISK, 72},
      {ERROR_SECTOR_NOT_FOUND, 72},
      {ERROR_OUT_OF_PAPER, 27},
      {ERROR_WRITE_FAULT, 72},
      {ERROR_READ_FAULT, 72},
      {ERROR_GEN_FAILURE, 57},
      {ERROR_SHARING_VIOLATION, 75},
      {ERROR_LOCK_VIOLATION, 75},
      {ERROR_HANDLE_DISK_FULL, 61},
      {ERROR_DISK_FULL, 61},
      {ERROR_INVALID_PARAMETER, 51},
      {ERROR_INVALID_NAME, 53},
  };
  ScratchFolder dir;
  for (const Row& row : rows) {
    FaultFileSystem faults;
    faults.openFailure = static_cast<int>(row.failure);
    FileTable files(faults);
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("out.nc"), kHere); }), row.expected)
        << "GetLastError " << row.failure;
    EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, dir.Path("in.nc"), kHere); }), row.expected)
        << "GetLastError " << row.failure;
  }
}

TEST(WindowsFiles, FailedWritesMapToTheirNumbers) {
  ScratchFolder dir;
  for (const auto& [failure, expected] :
       {std::pair{ERROR_DISK_FULL, 61}, std::pair{ERROR_HANDLE_DISK_FULL, 61},
        std::pair{ERROR_WRITE_PROTECT, 70}}) {
    FaultFileSystem faults;
    FileTable files(faults);
    files.OpenOutput(2, dir.Path("out.nc"), kHere);
    files.WriteText(2, "N10", kHere);
    faults.writeFailureOf[faults.opened[0]] = static_cast<int>(failure);
    EXPECT_EQ(ErrorOf([&] { files.CloseFile(2, kHere); }), expected) << "GetLastError " << failure;
  }
}

// The disk fills 1000 bytes in: the run stops with 61, and the file is cut
// back to the last whole line before the full disk, 58 lines of 17 bytes.
TEST(WindowsFiles, FullDiskKeepsTheWholeLinesBeforeIt) {
  ScratchFolder dir;
  FaultFileSystem faults;
  faults.roomLeft = 1000;
  faults.diskFullFailure = ERROR_DISK_FULL;
  FileTable files(faults, 256);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  std::string offered;
  int failure = 0;
  for (int i = 0; i < 100 && failure == 0; ++i) {
    const std::string line = "N" + std::to_string(10000 + i) + " G01 X1.5";
    failure = ErrorOf([&] {
      files.WriteText(2, line, kHere);
      files.EndLine(2, kHere);
    });
    offered += line + "\r\n";
  }
  EXPECT_EQ(failure, 61);
  EXPECT_EQ(files.CloseAll(), 61);
  EXPECT_EQ(dir.ReadFile("out.nc"), offered.substr(0, 58 * 17));
}

TEST(WindowsFiles, RealOpeningFailures) {
  ScratchFolder dir;
  dir.WriteFile("present.nc", "X\r\n");
  dir.WriteFile("plain", "");
  std::filesystem::create_directory(dir.Path("folder"));
  const struct Row {
    const char* label;
    bool forOutput;
    std::string name;
    int expected;
  } rows[] = {
      {"missing file", false, dir.Path("missing.nc"), 53},
      {"a name no file can have", false, dir.Path("*.nc"), 53},
      {"a name no file can have, output", true, dir.Path("a?b.nc"), 53},
      {"missing directory", false, dir.Path("nowhere/missing.nc"), 76},
      {"missing directory, output", true, dir.Path("nowhere/out.nc"), 76},
      {"missing directory, backslash", false, dir.Path("nowhere\\missing.nc"), 76},
      {"a file where a directory should be", false, dir.Path("plain/x.nc"), 76},
      {"a directory for input", false, dir.Path("folder"), 75},
      {"a directory for output", true, dir.Path("folder"), 75},
  };
  for (const Row& row : rows) {
    FileTable files;
    EXPECT_EQ(ErrorOf([&] {
                if (row.forOutput) {
                  files.OpenOutput(2, row.name, kHere);
                } else {
                  files.OpenInput(1, row.name, kHere);
                }
              }),
              row.expected)
        << row.label;
  }
  EXPECT_FALSE(dir.Exists("nowhere"));
}

// A second name of the file being read, made by a hard link or by spelling
// the name in other letters (names differ not by case on Windows), is the
// same file by its volume and index: it is refused, and nothing is emptied.
TEST(WindowsFiles, TheFileBeingReadIsNotEmptiedByAnotherName) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", "KEEP\r\n");
  const std::wstring input = std::filesystem::path(dir.Path("in.nc")).wstring();
  const std::wstring hard = std::filesystem::path(dir.Path("hard.nc")).wstring();
  ASSERT_NE(CreateHardLinkW(hard.c_str(), input.c_str(), nullptr), 0) << GetLastError();
  for (const std::string& other : {dir.Path("hard.nc"), dir.Path("IN.NC"), dir.Path("./in.nc")}) {
    FileTable files;
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, other, kHere); }), 55) << other;
    Text line;
    files.ReadTextLine(1, line, kHere);
    EXPECT_EQ(line, "KEEP") << other;
  }
  EXPECT_EQ(dir.ReadFile("in.nc"), "KEEP\r\n");
}

// A hard link made to a part already written, then opened as a later part,
// would empty the earlier one: it is refused, and the earlier part keeps
// its lines. The same name opened again is emptied as asked.
TEST(WindowsFiles, AHardLinkToAnEarlierOutputIsRefused) {
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("first.nc"), kHere);
  files.WriteText(2, "FIRST", kHere);
  files.CloseFile(2, kHere);
  const std::wstring first = std::filesystem::path(dir.Path("first.nc")).wstring();
  const std::wstring second = std::filesystem::path(dir.Path("second.nc")).wstring();
  ASSERT_NE(CreateHardLinkW(second.c_str(), first.c_str(), nullptr), 0) << GetLastError();
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("second.nc"), kHere); }), 55);
  EXPECT_EQ(dir.ReadFile("first.nc"), "FIRST");
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("first.nc"), kHere); }), 0);
}

// A part's name that is a symbolic link is opened as the link, never as
// what it names, and refused: the file it names keeps its bytes.
TEST(WindowsFiles, AnOutputNameThatIsALinkIsRefused) {
  ScratchFolder dir;
  dir.WriteFile("aimed.nc", "KEEP\r\n");
  const std::wstring aimed = std::filesystem::path(dir.Path("aimed.nc")).wstring();
  const std::wstring link = std::filesystem::path(dir.Path("NUM_____.1--")).wstring();
  // Wine 8 answers that it made the link but makes none.
  const bool made = CreateSymbolicLinkW(link.c_str(), aimed.c_str(), 0) != 0;
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (!made || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "no symbolic link can be made here";
  }
  FileTable files;
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, dir.Path("NUM_____.1--"), kHere); }), 75);
  EXPECT_EQ(dir.ReadFile("aimed.nc"), "KEEP\r\n");
}

// Windows takes these names for devices in any folder (and, before
// Windows 11, with any extension too). They open nothing: neither a device
// nor a file of that name.
class WindowsDeviceNames : public ::testing::Test {
 protected:
  ScratchFolder dir_;
  CurrentFolder current_{dir_.path()};
};

TEST_F(WindowsDeviceNames, OpenNeitherADeviceNorAFile) {
  for (const char* name : {"CON", "con", "NUL", "AUX", "PRN", "COM1", "LPT1", "CONIN$", "CONOUT$",
                           "\\\\.\\NUL", "folder/NUL"}) {
    FileTable files;
    EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, name, kHere); }), 75) << name;
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, name, kHere); }), 75) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path(""))) << "no file was made";
}

}  // namespace
