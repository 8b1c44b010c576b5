// The block stream hands out the lines of an input and their blocks as the
// file layer and the block reader give them one by one, across its batches,
// to each of its walks; a failed read comes after the lines read before it,
// and a walk that stops early stops the stream.
#include "gcode/block_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "run_control/run_time_error.h"
#include "support/scratch_folder.h"
#include "textfile/fault_file_system.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"

namespace {

constexpr gcode::InputReadPlaces kPlaces{{901}, {902}, {903}};

// A line and its block, as text: "line|letter text code ...|index|flags",
// the index each letter's first word and the letters that come twice.
std::string Seen(LineView line, const gcode::Block& block) {
  std::string seen(line.Bytes());
  seen += '|';
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    seen += block.words[i].letter;
    seen += std::string(block.words[i].text) + " " + std::to_string(block.words[i].shortCode) + " ";
  }
  seen += '|';
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!block.Has(letter)) continue;
    seen += letter + std::to_string(block.Find(letter) - block.words);
    if ((block.repeated & gcode::LetterBit(letter)) != 0) seen += '+';
  }
  seen += '|';
  seen += block.blockDelete ? 'd' : '-';
  seen += block.programLine ? 'p' : '-';
  seen += block.unreadText ? 'u' : '-';
  seen += block.wordsOnly ? 'w' : '-';
  return seen;
}

// More lines than a batch holds, and a stretch of long lines whose bytes
// fill a batch before its lines do; lines longer than the file layer hands
// out whole, comments, blanks, letters that come twice and a line of no
// words.
std::string Program() {
  std::string bytes;
  for (int n = 1; n <= 12000; ++n) {
    std::string line = "N" + std::to_string(n) + "G01X" + std::to_string(n % 97) + ".5Y-" +
                       std::to_string(n % 13) + ".F200";
    if (n % 7 == 0) line += " (PASS " + std::to_string(n) + ")";
    if (n > 6000 && n <= 7500) line += "(" + std::string(200, 'C') + ")";
    if (n % 11 == 0) line += "G91X1M08";
    if (n % 500 == 0) line = "/" + line + std::string(300, 'Z');
    if (n % 777 == 0) line = "%" + std::to_string(n);
    bytes += line + "\r\n";
  }
  return bytes;
}

// What the file layer and the block reader give, one line after another.
std::vector<std::string> ReadOneByOne(const std::string& path) {
  std::vector<std::string> seen;
  FileTable files(RealFileSystem());
  files.OpenInput(1, path, {1});
  gcode::Block block;
  while (true) {
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(1, {2}, {3});
    if (next.AtEnd()) break;
    gcode::ReadBlockReadingPast(next.Line(), block);
    seen.push_back(Seen(next.Line(), block) + (files.LastLineIsCutPiece(1, {4}) ? "+" : ""));
  }
  return seen;
}

class CountingKeeper final : public LineViewKeeper {
 public:
  void ViewsDue() noexcept override { ++due; }
  int due = 0;
};

TEST(BlockStreamTest, HandsOutTheLinesAndBlocksOfTheFileLayerInOrder) {
  ScratchFolder folder;
  folder.WriteFile("P.NC", Program());
  const std::vector<std::string> expected = ReadOneByOne(folder.Path("P.NC"));
  ASSERT_GT(expected.size(), 5000u);  // the long lines come in pieces
  ASSERT_NE(std::count_if(expected.begin(), expected.end(),
                          [](const std::string& line) { return line.back() == '+'; }),
            0);

  std::vector<std::string> seen;
  CountingKeeper keeper;
  {
    gcode::BlockStream lines(RealFileSystem(), folder.Path("P.NC"), kPlaces);
    lines.KeepLineViews(keeper);
    LineView line;
    const gcode::Block* block = nullptr;
    while (lines.Next(line, block)) {
      seen.push_back(Seen(line, *block) + (lines.LastLineIsCutPiece() ? "+" : ""));
    }
    EXPECT_FALSE(lines.Next(line, block));  // the end stays the end
  }
  EXPECT_EQ(seen, expected);
  EXPECT_GT(keeper.due, 0);  // told before the room of lines handed out was reused
}

TEST(BlockStreamTest, AFailedReadComesAfterTheLinesReadBeforeIt) {
  ScratchFolder folder;
  const std::string program = Program();
  folder.WriteFile("P.NC", program);
  std::vector<std::string> whole = ReadOneByOne(folder.Path("P.NC"));
  for (std::string& line : whole) {
    if (line.back() == '+') line.pop_back();
  }
  FaultFileSystem failing;
  failing.readableBytes = program.size() / 2;
  gcode::BlockStream lines(failing, folder.Path("P.NC"), kPlaces);
  LineView line;
  const gcode::Block* block = nullptr;
  std::size_t count = 0;
  try {
    while (lines.Next(line, block)) {
      ASSERT_LT(count, whole.size());
      EXPECT_EQ(Seen(line, *block), whole[count]);
      ++count;
    }
    FAIL() << "no failure after " << count << " lines";
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.failPosition(), kPlaces.read.value);
  }
  EXPECT_GT(count, 1000u);
  EXPECT_LT(count, whole.size());
}

TEST(BlockStreamTest, AnInputThatCannotBeOpenedFailsAtTheOpening) {
  ScratchFolder folder;
  gcode::BlockStream lines(RealFileSystem(), folder.Path("MISSING.NC"), kPlaces);
  LineView line;
  const gcode::Block* block = nullptr;
  try {
    lines.Next(line, block);
    FAIL() << "a missing input was read";
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.failPosition(), kPlaces.open.value);
  }
}

TEST(BlockStreamTest, AWalkThatStopsEarlyStopsTheStream) {
  ScratchFolder folder;
  std::string big;
  for (int copy = 0; copy < 20; ++copy) big += Program();
  folder.WriteFile("P.NC", big);
  gcode::BlockStream lines(RealFileSystem(), folder.Path("P.NC"), kPlaces);
  LineView line;
  const gcode::Block* block = nullptr;
  ASSERT_TRUE(lines.Next(line, block));
  EXPECT_EQ(Seen(line, *block).substr(0, 6), "N1G01X");
  // Leaving the scope stops the reading thread and waits for it; a stream
  // that did not stop would hang here.
}

// What `walk` hands out, each line as Seen gives it, until its end; the
// failure's place last, if it raises one. A walk that `lags` pauses now and
// then, so that the other walk runs ahead of it.
std::vector<std::string> WalkToTheEnd(gcode::BlockStream::Walk& walk, bool lags = false) {
  std::vector<std::string> seen;
  LineView line;
  const gcode::Block* block = nullptr;
  try {
    while (walk.Next(line, block)) {
      seen.push_back(Seen(line, *block) + (walk.LastLineIsCutPiece() ? "+" : ""));
      if (lags && seen.size() % 1000 == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  } catch (const RunTimeError& failure) {
    seen.push_back("failed at " + std::to_string(failure.failPosition()));
  }
  return seen;
}

TEST(BlockStreamTest, TwoWalksAreEachHandedEveryLineAndTheFailure) {
  ScratchFolder folder;
  // Enough batches for the reading to reuse each several times.
  std::string program;
  for (int copy = 0; copy < 4; ++copy) program += Program();
  folder.WriteFile("P.NC", program);
  const std::vector<std::string> whole = ReadOneByOne(folder.Path("P.NC"));
  FaultFileSystem failing;
  failing.readableBytes = program.size() / 2;
  for (FileSystem* fileSystem :
       {static_cast<FileSystem*>(&RealFileSystem()), static_cast<FileSystem*>(&failing)}) {
    gcode::BlockStream lines(*fileSystem, folder.Path("P.NC"), kPlaces, 2);
    std::vector<std::string> second;
    std::thread beside([&] { second = WalkToTheEnd(lines.WalkNumber(1), true); });
    const std::vector<std::string> first = WalkToTheEnd(lines.WalkNumber(0));
    beside.join();
    EXPECT_EQ(second, first);
    if (fileSystem == &failing) {
      ASSERT_GT(first.size(), 1000u);
      EXPECT_EQ(first.back(), "failed at " + std::to_string(kPlaces.read.value));
      EXPECT_TRUE(std::equal(first.begin(), first.end() - 1, whole.begin()));
    } else {
      EXPECT_EQ(first, whole);
    }
  }
}

TEST(BlockStreamTest, StopEndsAWalkThatWaitsForLinesAnotherHolds) {
  ScratchFolder folder;
  std::string big;
  for (int copy = 0; copy < 20; ++copy) big += Program();
  folder.WriteFile("P.NC", big);
  gcode::BlockStream lines(RealFileSystem(), folder.Path("P.NC"), kPlaces, 2);
  LineView line;
  const gcode::Block* block = nullptr;
  // The first walk takes one line and no more: its batch is never given
  // back, and the reading soon has no room for the second walk's lines.
  ASSERT_TRUE(lines.WalkNumber(0).Next(line, block));
  std::atomic<std::size_t> taken{0};
  std::thread beside([&] {
    LineView secondLine;
    const gcode::Block* secondBlock = nullptr;
    while (lines.WalkNumber(1).Next(secondLine, secondBlock)) ++taken;
  });
  // Once its count stands still the second walk waits, for a batch the
  // reading has no room for. Stopping it sooner stops it all the same.
  for (std::size_t before = 0; taken == 0 || taken != before;) {
    before = taken;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  lines.Stop();
  beside.join();  // a walk left waiting would hang here
  EXPECT_LT(taken, ReadOneByOne(folder.Path("P.NC")).size());
  EXPECT_FALSE(lines.WalkNumber(1).Next(line, block));
}

}  // namespace
