// The header's axis texts taken with the help of each line's block are the
// texts the split's tracking takes from every line in turn, over random
// lines of words, comments, blanks, stray bytes and letters without
// numbers, asked for and made due at random lines.
#include "restart_check/header_axis_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gcode/block_reader.h"
#include "split/split_state.h"
#include "split/tracking.h"
#include "textfile/line_view.h"
#include "textfile/seeded_random.h"

namespace {

// A random line: mostly words, as most programs are, with the pieces that
// make the block reader and the tracking differ, or that a byte-by-byte
// search must see through.
std::string RandomLine(SeededRandom& next) {
  static constexpr std::string_view kPieces[] = {
      "X", "Y", "Z", "G01",    "N10", "F200", "-3.5", "+.25", "12",  ".", "0.",
      " ", "(", ")", "(Z-9.)", ";Z5", "x1",   "X=5",  "Y+",   "%12", "/", "1.2.3.4.5.6",
  };
  std::string line;
  const std::uint64_t pieces = next() % 9;
  for (std::uint64_t i = 0; i < pieces; ++i) {
    if (next() % 3 != 0) {
      // A word of a common letter and number.
      line += "XYZGNF"[next() % 6];
      line += std::to_string(static_cast<int>(next() % 2000) - 1000);
      if (next() % 2 == 0) line += "." + std::to_string(next() % 1000);
    } else {
      line += kPieces[next() % std::size(kPieces)];
    }
  }
  return line;
}

struct Texts {
  std::array<std::string, kAxisCount> axes;
  bool operator==(const Texts&) const = default;
};

Texts TextsOf(const std::array<AxisText, kAxisCount>& texts) {
  Texts seen;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) seen.axes[axis] = texts[axis].View();
  return seen;
}

TEST(HeaderAxisTextsTest, TakesTheTextsTheTrackingOfEveryLineTakes) {
  SeededRandom next(20261226);
  for (int program = 0; program < 200; ++program) {
    // Each line kept with the readable room after it that a line view
    // promises, for as long as the program is read.
    std::vector<std::string> lines;
    for (int n = 0; n < 60; ++n)
      lines.push_back(RandomLine(next) + std::string(kLineViewSlack, '\0'));
    SplitState everyLine;
    HeaderAxisTexts texts;
    gcode::Block block;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::size_t size = lines[n].size() - kLineViewSlack;
      const LineView view(std::string_view(lines[n].data(), size));
      everyLine.currentLine = view.Bytes();
      ScanAxisWords(everyLine);
      gcode::ReadBlockReadingPast(view, block);
      texts.Note(view, block);
      switch (next() % 6) {
        case 0:
          texts.ViewsDue();
          break;
        case 1:
          ASSERT_EQ(TextsOf(texts.Texts()), TextsOf(everyLine.axisText))
              << "program " << program << ", after line " << n << ": " << view.Bytes();
          break;
        default:
          break;
      }
    }
    ASSERT_EQ(TextsOf(texts.Texts()), TextsOf(everyLine.axisText)) << "program " << program;
  }
}

}  // namespace
