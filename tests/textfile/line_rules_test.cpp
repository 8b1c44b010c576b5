// Input lines checked against the line rules read byte by byte: whatever the
// block size, and wherever a block boundary or the pre-scan's 64-byte steps
// fall on a CR LF, an LF CR, a 255-byte line or a 0x1A, the lines, their
// count and the room after each view come out as the rules say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "seeded_random.h"
#include "textfile/file_system.h"
#include "textfile/input_file.h"
#include "textfile/owned_handle.h"

using namespace std::string_literals;

namespace {

constexpr FailPlace kHere{321};
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The lines of a file by the rules alone, one byte at a time. A line ends at
// a CR, except a CR right after an LF of the same line, which is a byte of
// the line; every LF right after the CR that ended a line is dropped; the
// data end at the first 0x1A or at the end of the file, and a last line
// without CR counts. A line longer than 255 bytes comes in 255-byte pieces,
// each read as a line of its own: a CR right after a full piece ends the
// line with that piece, unless the piece ends with an LF; then the next read
// starts with nothing collected, and the CR ends an empty line.
std::vector<std::string> ReferenceLines(std::string_view file) {
  const std::string_view data = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  std::string piece;
  bool afterLineFeed = false;  // the byte collected last in this line is an LF
  std::size_t i = 0;
  const auto dropLineFeeds = [&] {
    while (i < data.size() && data[i] == kLf) ++i;
  };
  while (i < data.size()) {
    const char byte = data[i++];
    if (byte == kCr && !afterLineFeed) {
      lines.push_back(piece);
      piece.clear();
      dropLineFeeds();
      continue;
    }
    piece += byte;
    afterLineFeed = byte == kLf;
    if (piece.size() == 255) {
      lines.push_back(piece);
      piece.clear();
      if (i < data.size() && data[i] == kCr && !afterLineFeed) {
        ++i;
        dropLineFeeds();
      }
      afterLineFeed = false;
    }
  }
  if (!piece.empty()) lines.push_back(piece);
  return lines;
}

// One file's bytes served from memory, so that reading with blocks of one
// byte costs no system call per byte. Nothing but reading and closing is
// asked of it.
class MemoryFile final : public FileSystem {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  SystemResult Read(FileHandle, char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return {static_cast<std::int64_t>(count), 0};
  }
  SystemResult Close(FileHandle) override { return {}; }
  SystemResult OpenForReading(const char*) override { return Unused(); }
  SystemResult OpenForWriting(const char*) override { return Unused(); }
  SystemResult Identify(FileHandle, FileIdentity&) override { return Unused(); }
  SystemResult Truncate(FileHandle, std::uint64_t) override { return Unused(); }
  SystemResult Write(FileHandle, const char*, std::size_t) override { return Unused(); }
  SystemResult KindOfPath(const char*, FileKind&) override { return Unused(); }
  SystemResult RenameReplacing(const char*, const char*) override { return Unused(); }
  SystemResult RemoveFile(const char*) override { return Unused(); }

 private:
  static SystemResult Unused() {
    ADD_FAILURE() << "the input asked the file services for more than reading";
    return {0, ENOSYS};
  }

  std::string bytes_;
  std::size_t position_ = 0;
};

// An input file over bytes in memory, read with blocks of the size given.
struct MemoryInput {
  MemoryInput(std::string bytes, std::size_t blockSize)
      : file(std::move(bytes)), input(file, blockSize) {
    input.Attach(OwnedHandle(file, 3), kHere);
  }

  MemoryFile file;
  InputFile input;  // last, so that a read past its gathered line leaves the object
};

// The next line as a Text, read through its view together with the
// kLineViewSlack bytes after it. Under AddressSanitizer a view without that
// room fails the test here.
std::string TakeLine(InputFile& input) {
  const LineView view = input.NextLine(kHere);
  const std::string withSlack(view.data(), view.size() + kLineViewSlack);
  return withSlack.substr(0, view.size());
}

std::vector<std::string> ReadAllLines(InputFile& input) {
  std::vector<std::string> lines;
  while (!input.AtEnd(kHere)) lines.push_back(TakeLine(input));
  return lines;
}

const std::vector<std::size_t> kBlockSizes = {
    1, 2, 3, 5, 16, 63, 64, 65, 127, 128, 129, 255, 256, 257, 300, 1000, InputFile::kBlockSize};
// Enough for every block boundary to fall on every byte of a row placed at
// every offset up to 130, and a block that holds each of those files whole.
const std::vector<std::size_t> kPlacementBlockSizes = {1, 2, 7, 63, 64, 65, 128, 129, 256, 2048};

// The lines read one by one and counted after 0, 1 and 6 of them are read,
// as the pre-scan counts after the first six, against the rules.
void ExpectLinesAndCountsOf(const std::string& bytes, const std::vector<std::size_t>& blockSizes,
                            const std::string& label) {
  const std::vector<std::string> expected = ReferenceLines(bytes);
  for (const std::size_t blockSize : blockSizes) {
    {
      MemoryInput file(bytes, blockSize);
      ASSERT_EQ(ReadAllLines(file.input), expected) << label << ", blocks of " << blockSize;
    }
    for (const std::size_t before : {0u, 1u, 6u}) {
      if (before > expected.size()) continue;
      MemoryInput file(bytes, blockSize);
      for (std::size_t line = 0; line < before; ++line) {
        ASSERT_EQ(TakeLine(file.input), expected[line]) << label << ", blocks of " << blockSize;
      }
      EXPECT_EQ(file.input.CountLines(kHere, kHere), expected.size() - before)
          << label << ", blocks of " << blockSize << ", counted after " << before << " lines";
      EXPECT_TRUE(file.input.AtEnd(kHere)) << label << ", blocks of " << blockSize;
    }
  }
}

TEST(LineRules, TheReferenceReadsTheWorkedCasesByHand) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } rows[] = {
      {"A\n\rB\r\n", {"A\n\rB"}},
      {"A\r\n\n\nB\r", {"A", "B"}},
      {"A\r\rB\x1A"
       "C\r",
       {"A", "", "B"}},
      {std::string(255, 'x') + "\r\nB", {std::string(255, 'x'), "B"}},
      {std::string(254, 'x') + "\n\rB\r", {std::string(254, 'x') + "\n", "", "B"}},
      {std::string(254, 'x') + "\nA\n\rB\r", {std::string(254, 'x') + "\n", "A\n\rB"}},
      {std::string(256, 'x') + "\r", {std::string(255, 'x'), "x"}},
  };
  for (const auto& row : rows) EXPECT_EQ(ReferenceLines(row.bytes), row.lines) << row.bytes;
}

// Each row is put after a run of short lines that moves it on byte by byte
// through two whole 64-byte steps of the pre-scan and across the block
// boundaries of every block size; ordinary lines follow, so that the count
// has to find its common form again after the row.
TEST(LineRules, EveryPlaceOfAnOddLineEnd) {
  const std::string u254(254, 'u');
  const struct {
    const char* label;
    std::string bytes;
    bool lastLine = false;  // nothing follows it
  } rows[] = {
      {"CR LF", "\r\n"},
      {"CR alone", "\r"},
      {"LF CR inside a line", "\n\rB\r\n"},
      {"CR LF CR", "\r\n\r"},
      {"CR LF LF LF", "\r\n\n\n"},
      {"CR CR CR", "\r\r\r"},
      {"LFs after a CR past a whole step", "\r" + std::string(70, '\n') + "C\r\n"},
      {"line of 254", u254 + "\r\n"},
      {"line of 255", u254 + "v\r\n"},
      {"line of 256", u254 + "vw\r\n"},
      {"255th byte followed by CR and LFs", u254 + "v\r\n\n"},
      {"LF as the 255th byte, then CR", u254 + "\n\r\n"},
      {"LF CR as the 254th and 255th bytes", std::string(253, 'u') + "\n\r\r\n"},
      {"line of 600", std::string(600, 'y') + "\r\n"},
      {"a run of LFs only", std::string(300, '\n')},
      {"0x1A",
       "\x1A"
       "AB\r\n"},
      {"0x1A after CR", "\r\x1A\n\n"},
      {"last line without CR", "END", true},
      {"last line of 255 without CR", u254 + "v", true},
  };
  const std::string following = [] {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "N" + std::to_string(10 * i) + "X1.5\r\n";
    return lines;
  }();
  for (const auto& row : rows) {
    for (std::size_t offset = 0; offset <= 130; ++offset) {
      // Lines of four bytes, and the rest of the offset as the start of the
      // row's own line.
      std::string bytes;
      for (std::size_t line = 0; line < offset / 4; ++line) bytes += "ab\r\n";
      bytes += std::string(offset % 4, 'x');
      bytes += row.bytes;
      if (!row.lastLine) bytes += following;
      ExpectLinesAndCountsOf(bytes, kPlacementBlockSizes,
                             std::string(row.label) + " at byte " + std::to_string(offset));
      if (HasFatalFailure()) return;
    }
  }
}

// Random bytes of the kinds the rules look at, from short programs of NC
// lines to runs that pass 255 bytes, with a 0x1A now and then.
TEST(LineRules, RandomFilesReadAsTheRulesSay) {
  SeededRandom next(20261223);  // the same files on every machine
  const std::string pieces[] = {"\r",     "\n",  "\r\n", "\n\r", "\r\n\n", "\r\r",
                                "G01X5.", "N10", "A",    "\x1A", "\0"s,    "\xFF"};
  for (int fileIndex = 0; fileIndex < 120; ++fileIndex) {
    std::string bytes;
    const bool mostlyLines = fileIndex % 2 == 0;
    const std::size_t size = 1 + next() % 3000;
    while (bytes.size() < size) {
      const std::uint64_t pick = next() % 100;
      if (mostlyLines && pick < 85) {
        bytes += std::string(13 + next() % 31, 'Q') + "\r\n";
      } else if (pick < 95) {
        const std::string& piece = pieces[next() % std::size(pieces)];
        if (piece == "\x1A" && next() % 8 != 0) continue;
        bytes += piece;
      } else {
        bytes += std::string(1 + next() % 400, "\r\nq"[next() % 3]);
      }
    }
    ExpectLinesAndCountsOf(bytes, kBlockSizes, "random file " + std::to_string(fileIndex));
    if (HasFatalFailure()) return;
  }
}

// Every view is followed by kLineViewSlack readable bytes, whether it lies in
// the block (here a line ending two bytes before a full block's end) or was
// gathered (a 255-byte piece): TakeLine reads them, and AddressSanitizer
// (make test SANITIZE=1) stops the test when they are not there.
TEST(LineRules, EveryViewIsFollowedByItsSlack) {
  const std::string piece(255, 'p');
  const struct {
    std::string bytes;
    std::size_t blockSize;
  } rows[] = {
      {"ABCDEF\rG", 8},          // "ABCDEF" ends 2 bytes before a full block's end
      {"ABCDEF\r\nGH\r\n", 10},  // and 4 before it, then "GH" is gathered
      {piece + piece + "\r\n", InputFile::kBlockSize},  // two gathered pieces
      {piece + "\r\n" + piece, 256},  // gathered across blocks, the last at the end
  };
  for (const auto& row : rows) {
    MemoryInput file(row.bytes, row.blockSize);
    EXPECT_EQ(ReadAllLines(file.input), ReferenceLines(row.bytes)) << "blocks of " << row.blockSize;
  }
}

// With the views kept, every view given stays as it was until the input says
// their room is due, and that comes before the room is used again.
TEST(LineRules, KeptViewsStayValidUntilTheyAreDue) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    bytes += "N" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
    bytes += i % 50 == 7 ? std::string(300, 'L') + std::to_string(i) + "\r\n" : "\r\n";
  }
  const std::vector<std::string> expected = ReferenceLines(bytes);
  for (const std::size_t blockSize : kBlockSizes) {
    MemoryInput file(bytes, blockSize);
    std::vector<std::string_view> kept;
    std::size_t firstKept = 0;  // the index of kept[0] among the lines
    int dueCalls = 0;
    const auto expectKeptIntact = [&] {
      for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], expected[firstKept + i])
            << "line " << firstKept + i << ", blocks of " << blockSize;
      }
    };
    struct Keeper : LineViewKeeper {
      std::function<void()> due;
      void ViewsDue() noexcept override { due(); }
    } keeper;
    keeper.due = [&] {
      ++dueCalls;
      expectKeptIntact();
      firstKept += kept.size();
      kept.clear();
    };
    file.input.KeepLineViews(keeper);
    while (!file.input.AtEnd(kHere)) kept.push_back(file.input.NextLine(kHere).Bytes());
    expectKeptIntact();
    EXPECT_EQ(firstKept + kept.size(), expected.size()) << "blocks of " << blockSize;
    if (blockSize < bytes.size()) {
      EXPECT_GT(dueCalls, 0) << "blocks of " << blockSize;
    }
  }
}

}  // namespace
