// Whether a line names a block to call or jump to, found by the quick look
// at its bytes, against the same found by reading every line's block.
#include "restart_check/program_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gcode/block_reader.h"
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
  roomy.append(kLineViewSlack, 'N');  // the slack past the line is no part of it
  gcode::Block block;
  return LineNamesBlock(LineView(std::string_view(roomy).substr(0, line.size())), block);
}

TEST(LineNamesBlockTest, AgreesWithTheBlockRead) {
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
    const std::size_t pieces = next() % 9;
    for (std::size_t p = 0; p < pieces; ++p) line += kPieces[next() % std::size(kPieces)];
    const bool read = NamesBlockRead(line);
    named += read;
    ASSERT_EQ(NamesBlockLookedAt(line), read) << line;
  }
  EXPECT_GT(named, 100);  // the lines that name a block are no rare case here
}

}  // namespace
