// Whether a line names a block to call or jump to, found by the quick look
// at its bytes, against the same found by reading every line's block.
#include "restart_check/program_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gcode/block_reader.h"
#include "split/planned_cuts.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"
#include "textfile/line_view.h"
#include "textfile/seeded_random.h"

namespace {

// The answer of reading the whole block.
bool NamesBlockRead(std::string_view line) {
  gcode::Block block;
  gcode::ReadBlock(line, block);
  return NamedBlock(block).has_value();
}

bool NamesBlockLookedAt(std::string_view line) {
  std::string roomy(line);
  // The slack past the line is no part of it, though it holds pairs and Ns.
  for (std::size_t i = 0; i < kLineViewSlack; ++i) roomy += "79N"[i % 3];
  gcode::Block block;
  return LineNamesBlock(LineView(std::string_view(roomy).substr(0, line.size())), block);
}

TEST(LineNamesBlockTest, AgreesWithTheBlockRead) {
  // A call after a comment of `bytes` bytes: its "77" begins at bytes + 1.
  const auto afterComment = [](std::size_t bytes, std::string_view call) {
    return "(" + std::string(bytes - 2, 'A') + ")" + std::string(call);
  };
  for (const std::size_t bytes : {61, 62, 63, 64, 125, 126, 127, 190}) {
    for (const std::string_view call : {"G77N5", "G79", "X77N5"}) {
      const std::string line = afterComment(bytes, call);
      EXPECT_EQ(NamesBlockLookedAt(line), NamesBlockRead(line)) << line;
    }
  }
  for (const std::string_view line :
       {"N10G77N100",  "G79N5",  "G077N5",          "G77.N5",         "G77.0N5", "G77 N5",
        "G77(CALL)N5", "N10G77", "N10G01X77.5Y79.", "N10G01X77.5N20", "G79",     "X77N5",
        "G7N7",        "G777N5", "(G77N5)",         "G77;N5",         "G78N5",   "/G79N12",
        "G77N",        "G77n5",  "G77.5N5",         "N77G01",         "G79N7.5"}) {
    EXPECT_EQ(NamesBlockLookedAt(line), NamesBlockRead(line)) << line;
  }
}

TEST(LineNamesBlockTest, AgreesWithTheBlockReadOnRandomLines) {
  constexpr std::string_view kPieces[] = {"G77", "G79", "G7", "7",   "77",  "9",   "N", "N10",
                                          "X",   "X77", "0",  ".",   " ",   "(",   ")", ";",
                                          "G",   "G0",  "Y9", "Z-7", "M77", "F79", "/", "N7"};
  SeededRandom next(0x13198a2e03707344ULL);
  int named = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    // Some lines reach over the first window of 64 bytes, and the second.
    const std::size_t pieces = next() % (i % 4 == 0 ? 60 : 9);
    for (std::size_t p = 0; p < pieces; ++p) line += kPieces[next() % std::size(kPieces)];
    const bool read = NamesBlockRead(line);
    named += read;
    ASSERT_EQ(NamesBlockLookedAt(line), read) << line;
  }
  EXPECT_GT(named, 100);  // the lines that name a block are no rare case here
}

// Whether any line of the file names a block, each line read on its own
// and its block read whole.
bool InputNamesBlocksLineByLine(const std::string& path) {
  FileTable files(RealFileSystem());
  files.OpenInput(1, path, FailPlace{1});
  bool names = false;
  while (!names) {
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(1, FailPlace{2}, FailPlace{3});
    if (next.AtEnd()) break;
    names = NamesBlockRead(next.Line().Bytes());
  }
  files.CloseFile(1, FailPlace{1});
  return names;
}

TEST(InputNamesBlocksTest, FindsTheCallWhereverItLies) {
  // Plain lines of 30 bytes and line ends, so that some line reaches over
  // the end of the first 64 KiB block; a call on one line of them.
  constexpr std::size_t kLines = 5000;
  const std::string plain = "N10G01X77.512Y-79.5Z-1.F250.";
  const struct {
    std::string name;
    std::size_t line;  // 0: none
    std::string call;
  } cases[] = {
      {"no call", 0, ""},
      {"a call on the first line", 1, "N10G77N20"},
      {"a call on the last line", kLines, "N10G79N20"},
      {"a call over the end of the first block", 65536 / 30, "N10G77N20(" + plain + ")"},
      {"a call in the second piece of a long line", 100, "(" + std::string(300, 'C') + ")G77N5"},
      {"a call behind a comment", 2000, "(G77N20)"},
      {"a call after an LF inside a line", 3000, "N10G01\nG77N20"},
  };
  int named = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines(kLines, plain);
    if (c.line != 0) lines[c.line - 1] = c.call;
    ScratchFolder folder;
    folder.WriteFile("PROG.NC", CrLfLines(lines));
    const std::string path = folder.Path("PROG.NC");
    PlannedCuts plan;
    const bool names = InputNamesBlocksLineByLine(path);
    EXPECT_EQ(
        InputNamesBlocks(RealFileSystem(), path, {FailPlace{1}, FailPlace{2}, FailPlace{3}}, plan),
        names);
    named += names;
  }
  EXPECT_GE(named, 3);  // the first, the last, and the one over the block's end
}

}  // namespace
