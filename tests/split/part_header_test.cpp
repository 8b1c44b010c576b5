/*
 * Checks the lines that open and close each part, byte for byte. Each test sets up a run state,
 * lets the writer fill a real file and compares what was written. It then checks what the writer
 * may change in the state: the header moves the program number on by one and leaves the axis
 * texts, and the trailer leaves the block number.
 */
#include "split/part_header.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "split/fail_places.h"
#include "split_test_support.h"

namespace {

class PartHeaderTest : public SplitFolderTest {
 protected:
  // Runs `write` on a run whose part file is HEADER.TXT; gives its bytes.
  template <typename Write>
  std::string Written(SplitState& state, Write write) {
    RunServices services;
    SplitRun run{state, services.console, services.files};
    // The two fail places used here, 1 and 2, lie outside the range of the program's own places,
    // so an error from this helper cannot pass for one of them.
    services.files.OpenOutput(kPartFile, "HEADER.TXT", FailPlace{1});
    write(run);
    // The file is closed before it is read back, so that all its bytes are there.
    services.files.CloseFile(kPartFile, FailPlace{2});
    return ReadFileBytes("HEADER.TXT");
  }
};

// The program number is the one before the header, which writes the next: 100 gives %101. The axis
// texts are X, Y and Z in that order.
struct HeaderRow {
  const char* what;
  Number programNumber;
  std::string lead4, lead5;
  std::array<AxisText, 3> axisText;
  std::vector<std::string> lines;
};

// A lead line gets a new number in place of a leading N word, even after blanks or a slash; an N
// further on is left alone. The approach height is Z plus 20, so -25. gives Z-5 and -19.9 gives
// Z.1, while the last line repeats the Z text as it was read. An empty Z counts as 0.
TEST_F(PartHeaderTest, WritesTheRestartPreamble) {
  // clang-format off
  const HeaderRow rows[] = {
      {"worked example", 100, "N30T1M6", "N40S1000M3", {"12.5", "-3.", "-25."},
       {"START", "%101", "N1D1", "N2T1M6", "N3S1000M3", "N4G00X0.Y0.", "N5G00X12.5Y-3.",
        "N6G01Z-5F200", "N7Z-25.F100"}},
      {"nothing read yet", 0, "", "", {"", "", ""},
       {"START", "%1", "N1D1", "N2", "N3", "N4G00X0.Y0.", "N5G00XY", "N6G01Z20F200", "N7ZF100"}},
      {"lead lines without N", 9, "M6", "(T1) M6", {"1,5", "2/3", "10."},
       {"START", "%10", "N1D1", "N2M6", "N3(T1) M6", "N4G00X0.Y0.", "N5G00X1,5Y2/3",
        "N6G01Z30F200", "N7Z10.F100"}},
      // The comment was replayed as N2COMMENT), its "(" lost.
      {"comment with an N, single N", 0, "(COMMENT)", "N", {"1.", "2.", "-5."},
       {"START", "%1", "N1D1", "N2(COMMENT)", "N3", "N4G00X0.Y0.", "N5G00X1.Y2.",
        "N6G01Z15F200", "N7Z-5.F100"}},
      // They were replayed as N2 M06 (ToolNumber), the tool number lost, and
      // N3S800M3 without its slash.
      {"tool change with an N in its comment, block delete", 4, "T01 M06 (ToolNumber)",
       "/N40S800M3", {"1.", "2.", "3."},
       {"START", "%5", "N1D1", "N2T01 M06 (ToolNumber)", "/N3S800M3", "N4G00X0.Y0.",
        "N5G00X1.Y2.", "N6G01Z23F200", "N7Z3.F100"}},
      {"blanks before the N word", 4, "  N30T2M6", " N40 S900M3", {"1.", "2.", "3."},
       {"START", "%5", "N1D1", "N2T2M6", "N3 S900M3", "N4G00X0.Y0.", "N5G00X1.Y2.",
        "N6G01Z23F200", "N7Z3.F100"}},
      {"Z -20.", 1, "N5G17", "N6G90", {"0", "0", "-20."},
       {"START", "%2", "N1D1", "N2G17", "N3G90", "N4G00X0.Y0.", "N5G00X0Y0", "N6G01Z0F200",
        "N7Z-20.F100"}},
      {"Z -19.9", 1, "N5G17", "N6G90", {"0", "0", "-19.9"},
       {"START", "%2", "N1D1", "N2G17", "N3G90", "N4G00X0.Y0.", "N5G00X0Y0", "N6G01Z.1F200",
        "N7Z-19.9F100"}},
      {"Z -20.5 keeps its minus", 1, "N5G17", "N6G90", {"0", "0", "-20.5"},
       {"START", "%2", "N1D1", "N2G17", "N3G90", "N4G00X0.Y0.", "N5G00X0Y0", "N6G01Z-.5F200",
        "N7Z-20.5F100"}},
      {"Z 1,5 counts as 1", 1, "N5G17", "N6G90", {"0", "0", "1,5"},
       {"START", "%2", "N1D1", "N2G17", "N3G90", "N4G00X0.Y0.", "N5G00X0Y0", "N6G01Z21F200",
        "N7Z1,5F100"}},
  };
  // clang-format on
  for (const HeaderRow& row : rows) {
    SplitState state;
    state.programNumber = row.programNumber;
    // The fourth and fifth lead lines, counted from 0 in the array.
    state.leadLines[3] = row.lead4;
    state.leadLines[4] = row.lead5;
    state.axisText = row.axisText;
    // Counts as a part already under way would have them; the header must still number its lines
    // from N1.
    state.blockNumber = 8;
    state.linesCopied = 10;
    const std::string written = Written(state, [](SplitRun& run) { WritePartHeader(run); });
    EXPECT_EQ(written, CrLfLines(row.lines)) << row.what;
    EXPECT_EQ(state.programNumber, row.programNumber + 1) << row.what;
    EXPECT_EQ(state.axisText, row.axisText) << row.what;
  }
}

TEST_F(PartHeaderTest, TrailerRetractsAndEndsTheProgram) {
  const struct {
    Number blockNumber;
    std::string bytes;
  } rows[] = {
      {16, "N16G00Z50.\r\nN17M02\r\n"},
      {0, "N0G00Z50.\r\nN1M02\r\n"},
      {9, "N9G00Z50.\r\nN10M02\r\n"},
  };
  // The retract takes the current block number and the stop the next one, so 9 gives N9 and N10.
  for (const auto& row : rows) {
    SplitState state;
    state.blockNumber = row.blockNumber;
    EXPECT_EQ(Written(state, [](SplitRun& run) { WritePartTrailer(run); }), row.bytes)
        << "block number " << row.blockNumber;
    EXPECT_EQ(state.blockNumber, row.blockNumber);
  }
}

}  // namespace
