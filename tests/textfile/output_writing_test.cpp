// Output lines: the bytes written, the CR LF line end, nothing added on
// closing, and every line in the file at every way the table is closed.
#include <gtest/gtest.h>

#include <string>

#include "fault_file_system.h"
#include "support/scratch_folder.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"

using namespace std::string_literals;

namespace {

// Each test drives a FileTable through opening, use and closing, with its files in a
// ScratchFolder, and then compares bytes; the name-cutting test reads an input line instead.
// Outputs are compared only after closing, since text may wait in the table's buffer until then.
// The folder is declared before the table, so the table is destroyed first. kHere only fills the
// place argument of the calls; no test here checks it.
constexpr FailPlace kHere{500};

TEST(OutputWriting, LinesEndWithCrLfAndNothingIsAddedOnClosing) {
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.WriteText(2, "%1234", kHere);
  files.EndLine(2, kHere);
  // An empty text adds no bytes, so this line is its CR LF alone: 7 + 2 + 15 = 24 bytes in the
  // whole file.
  files.WriteText(2, "", kHere);
  files.EndLine(2, kHere);
  files.WriteText(2, "N10 G00 X-1.5", kHere);
  files.EndLine(2, kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), "%1234\r\n\r\nN10 G00 X-1.5\r\n");
}

TEST(OutputWriting, EveryByteValuePassesUnchanged) {
  std::string allBytes;
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int value = 0; value < 256; ++value) allBytes.push_back(static_cast<char>(value));
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.WriteText(2, allBytes, kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), allBytes);
}

TEST(OutputWriting, OpeningAnExistingFileEmptiesIt) {
  ScratchFolder dir;
  dir.WriteFile("out.nc", "OLD LINE\r\nOLD LINE\r\n");
  FileTable files;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), "");

  // The old line has 19 bytes and the new one 5, so 14 old bytes would remain behind it if opening
  // did not empty the file.
  dir.WriteFile("out.nc", "A LONGER OLD LINE\r\n");
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.WriteText(2, "NEW", kHere);
  files.EndLine(2, kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), "NEW\r\n");
}

// Cutting a file that holds nothing is left out (it makes ext4 write the
// file out on closing); what the file holds afterwards is the same.
TEST(OutputWriting, OnlyAFileWithBytesInItIsCut) {
  ScratchFolder dir;
  dir.WriteFile("empty.nc", "");
  dir.WriteFile("full.nc", "OLD LINE\r\n");
  const struct Row {
    const char* name;
    int truncations;
  } rows[] = {{"new.nc", 0}, {"empty.nc", 0}, {"full.nc", 1}};
  for (const Row& row : rows) {
    // A new file system for each row, so that truncations counts this row's opening alone.
    FaultFileSystem system;
    FileTable files(system);
    files.OpenOutput(2, dir.Path(row.name), kHere);
    files.WriteText(2, "NEW", kHere);
    files.CloseFile(2, kHere);
    EXPECT_EQ(system.truncations, row.truncations) << row.name;
    EXPECT_EQ(dir.ReadFile(row.name), "NEW") << row.name;
  }
}

TEST(OutputWriting, NamesAreUsedAsTyped) {
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("num_____.1--"), kHere);
  files.WriteText(2, "lower", kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("num_____.1--"), "lower");
  EXPECT_FALSE(dir.Exists("NUM_____.1--"));
}

TEST(OutputWriting, NamesAreCutTo255Bytes) {
  ScratchFolder dir;
  const std::string folder = dir.Path("");  // ends with the slash
  // The subtraction below is unsigned and would wrap for a folder longer than 255 bytes; this
  // bound leaves at least 56 bytes for the name.
  ASSERT_LT(folder.size(), 200u);
  // Folder and name together make exactly 255 bytes: a folder of 20 bytes gets a name of 235.
  const std::string kept(255 - folder.size(), 'n');
  dir.WriteFile(kept, "CUT\r\n");
  FileTable files;
  files.OpenInput(1, folder + kept + "-and-the-rest-is-not-used", kHere);
  Text line;
  files.ReadTextLine(1, line, kHere);
  EXPECT_EQ(line, "CUT");
}

// Far more than one buffer of lines: each is in the file once the table is
// closed, whichever way it is closed.
std::string ManyLines() {
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += "N" + std::to_string(i) + " G01 X1.5 Y-2.25\r\n";
  return expected;
}

// Must build the same text as ManyLines, with EndLine in place of its CR LF; change both together.
void WriteManyLines(FileTable& files, FileNumber number) {
  for (int i = 0; i < 20000; ++i) {
    files.WriteText(number, "N" + std::to_string(i) + " G01 X1.5 Y-2.25", kHere);
    files.EndLine(number, kHere);
  }
}

// Small output buffers, so that the lines fill several of them.
constexpr std::size_t kSmallBuffer = 64 * 1024;

TEST(OutputWriting, EveryLineIsInTheFileAfterEachWayOfClosing) {
  const std::string expected = ManyLines();
  // The lines come to 468890 bytes, a little over seven buffers of 65536.
  ASSERT_GT(expected.size(), 4 * kSmallBuffer);
  ScratchFolder dir;
  {
    FileTable files(RealFileSystem(), kSmallBuffer);
    files.OpenOutput(2, dir.Path("closefile.nc"), kHere);
    WriteManyLines(files, 2);
    files.CloseFile(2, kHere);
    files.OpenOutput(2, dir.Path("closeall.nc"), kHere);
    WriteManyLines(files, 2);
    EXPECT_EQ(files.CloseAll(), std::nullopt);
    // Left open on purpose: the end of this block destroys the table, which has to write out what
    // is still buffered.
    files.OpenOutput(3, dir.Path("destructor.nc"), kHere);
    WriteManyLines(files, 3);
  }
  for (const char* name : {"closefile.nc", "closeall.nc", "destructor.nc"}) {
    const std::string written = dir.ReadFile(name);
    EXPECT_EQ(written.size(), expected.size()) << name;
    EXPECT_TRUE(written == expected) << name;  // too long to print when it differs
  }
}

TEST(OutputWriting, ReopeningAnOutputStartsItAgain) {
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.WriteText(2, "FIRST", kHere);
  files.CloseFile(2, kHere);
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  files.WriteText(2, "2", kHere);
  files.CloseFile(2, kHere);
  // Without emptying, the second opening would leave "2IRST".
  EXPECT_EQ(dir.ReadFile("out.nc"), "2");
}

TEST(OutputWriting, TextLongerThanTheBufferIsWrittenWhole) {
  std::string big;
  for (std::size_t i = 0; i < FileTable::kOutputBufferBytes + 1000; ++i)
    big.push_back(static_cast<char>('A' + i % 26));
  ScratchFolder dir;
  FileTable files;
  files.OpenOutput(2, dir.Path("out.nc"), kHere);
  // These four bytes go first, so the long text meets a buffer already in use and must still land
  // behind them.
  files.WriteText(2, "HEAD", kHere);
  files.WriteText(2, big, kHere);
  files.EndLine(2, kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir.ReadFile("out.nc"), "HEAD" + big + "\r\n");
}

}  // namespace
