// Input lines: where a line ends, what is dropped, what passes unchanged,
// and that the block size never changes the lines delivered.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "error_of.h"
#include "seeded_random.h"
#include "support/scratch_folder.h"
#include "textfile/common_groups.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"
#include "textfile/input_file.h"
#include "textfile/line_view.h"

using namespace std::string_literals;

namespace {

constexpr FailPlace kHere{321};

struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
};

std::string Repeat(const std::string& piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

const std::string kTwo55(255, 'x');

const std::vector<LineCase> kLineCases = {
    {"empty file", "", {}},
    {"0x1A first",
     "\x1A"
     "AB\r\n"s,
     {}},
    {"0x1A in the middle",
     "AB\r\nCD\x1A"
     "EF\r\n"s,
     {"AB", "CD"}},
    {"last line without CR", "AB\r\nLAST", {"AB", "LAST"}},
    {"CR LF at the end adds no line", "A\r\nB\r\n", {"A", "B"}},
    {"CR CR is a line and an empty line", "A\r\rB\r", {"A", "", "B"}},
    {"three LFs after CR are dropped", "A\r\n\n\nB\r", {"A", "B"}},
    {"LF CR inside a line", "A\n\rB\r\n", {"A\n\rB"}},
    {"LF alone is an ordinary byte", "A\nB\nC", {"A\nB\nC"}},
    {"single CR", "\r", {""}},
    {"LF CR alone", "\n\r", {"\n\r"}},
    {"CR LF then CR", "A\r\n\rB", {"A", "", "B"}},
    {"LFs dropped up to the 0x1A", "A\r\n\x1A\n"s, {"A"}},
    {"LFs dropped up to the end", "A\r\n\n", {"A"}},
    {"NUL and code page 866 bytes",
     "\x00\x80\xA0\xAF\xE0\xF1\xFF\x1B\t\r"s,
     {"\x00\x80\xA0\xAF\xE0\xF1\xFF\x1B\t"s}},
    {"300 bytes come in two pieces",
     std::string(300, 'x') + "\r\n",
     {kTwo55, std::string(45, 'x')}},
    {"510 bytes are two full pieces", std::string(510, 'x') + "\r", {kTwo55, kTwo55}},
    {"line of 255 takes its CR LF", kTwo55 + "\r\nB\r\n", {kTwo55, "B"}},
    {"line of 255 takes its LFs at the end", kTwo55 + "\r\n\n", {kTwo55}},
    {"line of 255 then the end", kTwo55, {kTwo55}},
    {"line of 255 then CR CR", kTwo55 + "\r\r", {kTwo55, ""}},
    {"a CR right after a piece that ends with LF ends an empty line",
     std::string(254, 'x') + "\n\rB\r",
     {std::string(254, 'x') + "\n", "", "B"}},
    {"and drops the LFs after it",
     std::string(254, 'x') + "\n\r\n\nB\r",
     {std::string(254, 'x') + "\n", "", "B"}},
    {"a CR after an LF inside the next piece stays inside it",
     std::string(254, 'x') + "\nA\n\rB\r",
     {std::string(254, 'x') + "\n", "A\n\rB"}},
    {"LF-only line ends come in 255-byte pieces",
     Repeat("ABCDE\n", 100),
     {Repeat("ABCDE\n", 42) + "ABC", "DE\n" + Repeat("ABCDE\n", 42), Repeat("ABCDE\n", 15)}},
};

// Reads every line the way the run does: a read only after the end test said no.
std::vector<std::string> ReadAll(FileTable& files, FileNumber number) {
  std::vector<std::string> lines;
  Text line;
  while (!files.AtEndOfFile(number, kHere)) {
    EXPECT_FALSE(files.AtEndOfFile(number, kHere)) << "the end test moved the position";
    files.ReadTextLine(number, line, kHere);
    lines.push_back(line);
  }
  return lines;
}

TEST(LineReading, EveryCaseThroughTheFileTable) {
  for (const LineCase& row : kLineCases) {
    ScratchFolder dir;
    dir.WriteFile("in.nc", row.bytes);
    FileTable files;
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    EXPECT_EQ(ReadAll(files, 1), row.lines) << row.label;
    EXPECT_TRUE(files.AtEndOfFile(1, kHere)) << row.label;
    Text line;
    EXPECT_EQ(ErrorOf([&] { files.ReadTextLine(1, line, kHere); }), 62) << row.label;
  }
}

// The view of a line is the line ReadTextLine gives, and counting the lines
// left finds as many as reading them one by one, from any line on.
TEST(LineReading, ViewsAndCountsGiveTheLinesOfEveryCase) {
  for (const LineCase& row : kLineCases) {
    ScratchFolder dir;
    dir.WriteFile("in.nc", row.bytes);
    FileTable files;
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    std::vector<std::string> lines;
    while (!files.AtEndOfFile(1, kHere)) {
      lines.emplace_back(files.ReadTextLineView(1, kHere).Bytes());
    }
    EXPECT_EQ(lines, row.lines) << row.label;
    EXPECT_EQ(ErrorOf([&] { files.ReadTextLineView(1, kHere); }), 62) << row.label;

    // The end test and the read in one call give the same lines, then the end.
    files.CloseFile(1, kHere);
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    std::vector<std::string> linesOrEnd;
    for (LineViewOrEnd next;
         !(next = files.ReadTextLineViewUnlessAtEnd(1, kHere, kHere)).AtEnd();) {
      linesOrEnd.emplace_back(next.Line().Bytes());
    }
    EXPECT_EQ(linesOrEnd, row.lines) << row.label;
    EXPECT_TRUE(files.ReadTextLineViewUnlessAtEnd(1, kHere, kHere).AtEnd()) << row.label;

    for (std::size_t before = 0; before <= row.lines.size(); ++before) {
      files.CloseFile(1, kHere);
      files.OpenInput(1, dir.Path("in.nc"), kHere);
      Text line;
      for (std::size_t read = 0; read < before; ++read) files.ReadTextLine(1, line, kHere);
      EXPECT_EQ(files.CountTextLines(1, kHere, kHere), row.lines.size() - before)
          << row.label << ", counted after " << before << " lines";
      EXPECT_TRUE(files.AtEndOfFile(1, kHere)) << row.label;
    }
  }
}

// Each line read says whether it is a 255-byte piece of a longer line of
// the file, with the next line going on with it: a line of exactly 255
// bytes that takes its line end is none, a piece at the very end says so
// with no line after it.
TEST(LineReading, EachLineSaysWhetherItIsACutPiece) {
  const struct {
    const char* label;
    std::string bytes;
    std::string cutPieces;  // one digit a line read: 1 for a cut piece
  } cases[] = {
      {"short lines", "A\r\nB\r\n", "00"},
      {"300 bytes", std::string(300, 'x') + "\r\nB\r\n", "100"},
      {"510 bytes: the second piece takes the CR", std::string(510, 'x') + "\r", "10"},
      {"511 bytes", std::string(511, 'x') + "\r", "110"},
      {"exactly 255 bytes take their CR LF", kTwo55 + "\r\nB\r\n", "00"},
      {"255 bytes at the end", kTwo55, "1"},
      {"a piece that ends with an LF leaves its CR to an empty line",
       std::string(254, 'x') + "\n\rB\r", "100"},
      {"LF-only line ends", Repeat("ABCDE\n", 100), "110"},
  };
  for (const auto& row : cases) {
    ScratchFolder dir;
    dir.WriteFile("in.nc", row.bytes);
    FileTable files;
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    std::string cutPieces;
    while (!files.ReadTextLineViewUnlessAtEnd(1, kHere, kHere).AtEnd()) {
      cutPieces += files.LastLineIsCutPiece(1, kHere) ? '1' : '0';
    }
    EXPECT_EQ(cutPieces, row.cutPieces) << row.label;
  }
}

// The same cases read with tiny blocks, so that every CR, LF, CR LF pair and
// 255-byte piece falls across a block boundary somewhere.
TEST(LineReading, BlockSizeDoesNotChangeTheLines) {
  FileSystem& real = RealFileSystem();
  for (const std::size_t blockSize : {1u, 2u, 3u, 5u, 7u, 128u, 254u, 256u}) {
    for (const LineCase& row : kLineCases) {
      ScratchFolder dir;
      dir.WriteFile("in.nc", row.bytes);
      const SystemResult opened = real.OpenForReading(dir.Path("in.nc").c_str());
      ASSERT_FALSE(opened.Failed());
      InputFile input(real, blockSize);
      input.Attach(OwnedHandle(real, static_cast<FileHandle>(opened.value)), kHere);
      std::vector<std::string> lines;
      Text line;
      while (!input.AtEnd(kHere)) {
        input.ReadLine(line, kHere);
        lines.push_back(line);
      }
      EXPECT_EQ(lines, row.lines) << row.label << ", blocks of " << blockSize;
    }
  }
}

// An input file read straight through the line rules, with blocks of the
// size given.
class BlockInput {
 public:
  BlockInput(const std::string& path, std::size_t blockSize) : input_(real_, blockSize) {
    const SystemResult opened = real_.OpenForReading(path.c_str());
    EXPECT_FALSE(opened.Failed()) << path;
    input_.Attach(OwnedHandle(real_, static_cast<FileHandle>(opened.value)), kHere);
  }
  InputFile& operator*() { return input_; }
  InputFile* operator->() { return &input_; }

 private:
  FileSystem& real_ = RealFileSystem();
  InputFile input_;
};

// Random bytes of the kinds the line rules look at: CR, LF, 0x1A, runs that
// pass 255 bytes, and ordinary bytes. Blocks of one byte take every line
// byte by byte across block ends; large blocks take nearly every line whole
// from inside its block, one at a time or in runs. All must give the same
// lines, and counting them the same number.
TEST(LineReading, LinesTakenWholeFromTheBlockAreTheLinesGatheredByteByByte) {
  SeededRandom next(20261222);  // the same bytes on every machine
  const std::string shortPieces[] = {"\r",   "\n",     "\r\n", "\n\r", "\r\n\n",
                                     "\r\r", "G01X5.", "N10",  "A"};
  const std::string longPieces[] = {std::string(250, 'w'), std::string(255, 'v'),
                                    std::string(254, 'u') + "\n"};
  for (int file = 0; file < 50; ++file) {
    std::string bytes;
    const int pieceCount = static_cast<int>(next() % 1200);
    for (int i = 0; i < pieceCount; ++i) {
      bytes += next() % 10 == 0 ? longPieces[next() % std::size(longPieces)]
                                : shortPieces[next() % std::size(shortPieces)];
    }
    if (file % 10 == 9)
      bytes +=
          "\x1A"
          "N1\r\n";
    ScratchFolder dir;
    dir.WriteFile("in.nc", bytes);

    std::vector<std::string> gathered;
    {
      BlockInput input(dir.Path("in.nc"), 1);
      Text line;
      while (!input->AtEnd(kHere)) {
        input->ReadLine(line, kHere);
        gathered.push_back(line);
      }
    }
    for (const std::size_t blockSize : {std::size_t{300}, InputFile::kBlockSize}) {
      BlockInput input(dir.Path("in.nc"), blockSize);
      std::vector<std::string> taken;
      while (!input->AtEnd(kHere)) taken.emplace_back(input->NextLine(kHere).Bytes());
      EXPECT_EQ(taken, gathered) << "file " << file << ", blocks of " << blockSize;
      BlockInput counted(dir.Path("in.nc"), blockSize);
      EXPECT_EQ(counted->CountLines(kHere, kHere), gathered.size())
          << "file " << file << ", blocks of " << blockSize;
      // Runs of lines taken inside the block, each ended at random by the
      // taker (declining a line or stopping after one) or by a line that is
      // not inside the block, which NextLine then reads.
      BlockInput inRuns(dir.Path("in.nc"), blockSize);
      std::vector<std::string> runs;
      while (!inRuns->AtEnd(kHere)) {
        inRuns->TakeLinesInsideBlock([&](LineView line) {
          using LineTaken = InputFile::LineTaken;
          const std::uint64_t choice = next() % 8;
          if (choice == 0) return LineTaken::kNo;
          runs.emplace_back(line.Bytes());
          return choice == 1 ? LineTaken::kAndStop : LineTaken::kAndGoOn;
        });
        if (!inRuns->AtEnd(kHere)) runs.emplace_back(inRuns->NextLine(kHere).Bytes());
      }
      EXPECT_EQ(runs, gathered) << "file " << file << ", blocks of " << blockSize << ", in runs";
    }
  }
}

// Programs of short CR LF lines, as a CAM system writes them, where the
// pre-scan counts whole groups of windows at once, with a few bytes here and
// there that end a group's form: an LF before a CR, a line long enough to
// leave a window without CR, a CR or an LF alone. Counted in blocks that
// hold many groups and in blocks that hold few, they give the number of
// lines read byte by byte.
TEST(LineReading, CountingGroupsOfCommonLinesCountsTheLinesRead) {
  SeededRandom next(20261227);
  const std::string disturbances[] = {"\n\r",   std::string(200, 'w'),         "\r", "\n",
                                      "\r\n\n", std::string(300, 'v') + "\r\n"};
  for (int file = 0; file < 15; ++file) {
    std::string bytes;
    const int lineCount = 2000 + static_cast<int>(next() % 6000);
    for (int i = 0; i < lineCount; ++i) {
      if (next() % 500 == 0) bytes += disturbances[next() % std::size(disturbances)];
      bytes += "N" + std::to_string(i) + std::string(next() % 40, 'G') + "\r\n";
    }
    ScratchFolder dir;
    dir.WriteFile("in.nc", bytes);
    std::uint64_t gathered = 0;
    {
      BlockInput input(dir.Path("in.nc"), 1);
      Text line;
      for (; !input->AtEnd(kHere); ++gathered) input->ReadLine(line, kHere);
    }
    for (const std::size_t blockSize : {std::size_t{1500}, InputFile::kBlockSize}) {
      BlockInput counted(dir.Path("in.nc"), blockSize);
      EXPECT_EQ(counted->CountLines(kHere, kHere), gathered)
          << "file " << file << ", blocks of " << blockSize;
    }
  }
}

// An LF CR inside a line keeps the line whole: the CR is an ordinary byte.
// Put at every place of the first windows and groups (a group begins one
// window after the line the count begins at), it must end a group's count
// before it wherever it falls, the LF as the last byte of a group and the CR
// as the first of the window after it among them.
TEST(LineReading, CountingGroupsStopsBeforeACrAfterAnLfAtEveryPlace) {
  std::string common;
  for (int i = 0; common.size() < 3000; ++i) common += "N" + std::to_string(i) + "G01X5.\r\n";
  std::uint64_t commonLines = 0;
  for (const char byte : common) commonLines += byte == '\r' ? 1 : 0;
  ScratchFolder dir;
  for (std::size_t place = 1; place < 2 * common_groups::kGroupBytes + 200; ++place) {
    // Inside a line: after one of its letters or digits.
    if (common[place - 1] == '\r' || common[place - 1] == '\n') continue;
    std::string bytes = common;
    bytes.insert(place, "\n\r");
    dir.WriteFile("in.nc", bytes);
    BlockInput counted(dir.Path("in.nc"), InputFile::kBlockSize);
    ASSERT_EQ(counted->CountLines(kHere, kHere), commonLines) << "LF CR at " << place;
  }
}

std::string JoinWithCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TEST(LineReading, CrLfSplitAcrossTheReadBlock) {
  // 135 + 2 + 327 * 200 - 2 = 65535: the CR of the last 'a' line is the last
  // byte of the first 64 KiB block and its LF the first byte of the next.
  std::vector<std::string> lines{std::string(135, 'b')};
  for (int i = 0; i < 327; ++i) lines.push_back(std::string(198, 'a'));
  lines.push_back("END");
  const std::string bytes = JoinWithCrLf(lines);
  ASSERT_EQ(bytes[65535], '\r');
  ASSERT_EQ(bytes[65536], '\n');

  ScratchFolder dir;
  dir.WriteFile("in.nc", bytes);
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  EXPECT_EQ(ReadAll(files, 1), lines);
}

TEST(LineReading, FileOfExactlyOneAndTwoBlocks) {
  for (const int lineCount : {256, 512}) {
    // 256 lines of 254 bytes and CR LF are 65536 bytes.
    const std::vector<std::string> lines(static_cast<std::size_t>(lineCount),
                                         std::string(254, 'q'));
    const std::string bytes = JoinWithCrLf(lines);
    ASSERT_EQ(bytes.size(), 65536u * static_cast<std::size_t>(lineCount / 256));
    ScratchFolder dir;
    dir.WriteFile("in.nc", bytes);
    FileTable files;
    files.OpenInput(1, dir.Path("in.nc"), kHere);
    EXPECT_EQ(ReadAll(files, 1), lines) << lineCount << " lines";
  }
}

TEST(LineReading, SameFileUnderTwoNumbersKeepsTwoPositions) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", "ONE\r\nTWO\r\n");
  FileTable files;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  files.OpenInput(3, dir.Path("in.nc"), kHere);
  Text line;
  files.ReadTextLine(1, line, kHere);
  files.ReadTextLine(1, line, kHere);
  EXPECT_EQ(line, "TWO");
  files.ReadTextLine(3, line, kHere);
  EXPECT_EQ(line, "ONE");
}

TEST(LineReading, ReopeningReadsFromTheFirstByteAgain) {
  ScratchFolder dir;
  dir.WriteFile("in.nc", "ONE\r\nTWO\r\n");
  FileTable files;
  Text line;
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  files.ReadTextLine(1, line, kHere);
  files.CloseFile(1, kHere);
  files.OpenInput(1, dir.Path("in.nc"), kHere);
  files.ReadTextLine(1, line, kHere);
  EXPECT_EQ(line, "ONE");
}

}  // namespace
