#include "split/run_split.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "split/fail_places.h"
#include "split_test_support.h"
#include "textfile/seeded_random.h"

namespace {

using Lines = std::vector<std::string>;

Lines Concat(std::initializer_list<Lines> pieces) {
  Lines all;
  for (const Lines& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

std::set<std::string> FolderFiles() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct PartFile {
  std::string name;
  Lines lines;
};

struct SplitCase {
  const char* what;
  Lines input;
  std::string limit;
  std::vector<PartFile> parts;
};

const Lines kFortyLines = {
    "%100",         "(POCKET 40)",      "N10G90G17G40",   "N20T1M6",          "N30S1000M3",
    "N40G00X0.Y0.", "N50G00Z5.",        "N60G01Z-2.F100", "N70G01X10.F300",   "N80Y10.",
    "N90X0.",       "N100Y0.",          "N110G00Z5.",     "N120X5.Y5.",       "N130G01Z-4.F100",
    "N140X15.F300", "N150Y15.",         "N160X5.",        "N170Y5.",          "N180G00Z5.",
    "N190X2.5Y2.5", "N200G01Z-6.5F100", "N210X17.5F300",  "N220Y17.5",        "N230X2.5",
    "N240Y2.5",     "N250G00Z5.",       "N260X20.Y20.",   "N270G01Z-19.9F50", "N280X0",
    "N290Y0",       "N300X20",          "N310Y20",        "N320G00Z50.",      "%200",
    "N330X1,5Y2/3", "N340G01Z-25.",     "N350X3",         "N360M05",          "N370M30",
};

const std::vector<PartFile> kFortyLinesByTwenty = {
    {"NUM_____.1--",
     {"%100", "(POCKET 40)", "N1G90G17G40", "N2T1M6", "N3S1000M3", "N4G00X0.Y0.", "N5G00Z5.",
      "N6G01Z-2.F100", "N7G01X10.F300", "N8Y10.", "N9X0.", "N10Y0.", "N11G00Z5.", "N12X5.Y5.",
      "N13G01Z-4.F100", "N14X15.F300", "N15Y15.", "N16G00Z50.", "N17M02"}},
    {"NUM_____.2--",
     {"START", "%101", "N1D1", "N2T1M6", "N3S1000M3", "N4G00X0.Y0.", "N5G00X15.Y15.",
      "N6G01Z16F200", "N7Z-4.F100", "N8X5.", "N9Y5.", "N10G00Z5.", "N11X2.5Y2.5", "N12G01Z-6.5F100",
      "N13X17.5F300", "N14Y17.5", "N15X2.5", "N16G00Z50.", "N17M02"}},
    {"NUM_____.3--",
     {"START", "%102", "N1D1", "N2T1M6", "N3S1000M3", "N4G00X0.Y0.", "N5G00X2.5Y17.5",
      "N6G01Z13.5F200", "N7Z-6.5F100", "N8Y2.5", "N9G00Z5.", "N10X20.Y20.", "N11G01Z-19.9F50",
      "N12X0", "N13Y0", "N14X20", "N15Y20", "N16G00Z50.", "N17M02"}},
    {"NUM_____.4--",
     {"START", "%103", "N1D1", "N2T1M6", "N3S1000M3", "N4G00X0.Y0.", "N5G00X20Y20", "N6G01Z.1F200",
      "N7Z-19.9F100", "N8G00Z50.", "N9%200", "N10X1,5Y2/3", "N11G01Z-25.", "N12X3", "N13M05",
      "N14M30"}},
};

const Lines kElevenLines = {"(PLATE)",   "G90",          "N10G17", "N20T2M6",
                            "N30S800M3", "N40G00X1.Y1.", "N50Z2.", "N60G01Z-1.F80",
                            "N70X5.",    "N80Y5.",       "N90X1."};
const Lines kElevenLinesSetUp = {"N1D1", "N2T2M6", "N3S800M3", "N4G00X0.Y0."};

const Lines kFiveLines = {"%7", "G90", "N10T1M6", "N20S500M3", "N30X1.Y2.Z3."};
const Lines kFiveLinesSetUp = {"N1D1", "N2S500M3", "N3X1.Y2.Z3.", "N4G00X0.Y0."};
const Lines kNoAxisYet = {"N5G00XY", "N6G01Z20F200", "N7ZF100"};
const Lines kRestartTrailer = {"N9G00Z50.", "N10M02"};

// Limit 4 or less: one input line a part, the second input line unchanged at
// the top of part 2. The input ends with part 5 full: part 5 is the last,
// without a trailer, and no part of a header alone follows it.
const std::vector<PartFile> kFiveLinesOneByOne = {
    {"NUM_____.1--", {"%7", "N0G00Z50.", "N1M02"}},
    {"NUM_____.2--",
     Concat({{"START", "%8"}, kFiveLinesSetUp, kNoAxisYet, {"G90"}, kRestartTrailer})},
    {"NUM_____.3--",
     Concat({{"START", "%9"}, kFiveLinesSetUp, kNoAxisYet, {"N8T1M6"}, kRestartTrailer})},
    {"NUM_____.4--",
     Concat({{"START", "%10"}, kFiveLinesSetUp, kNoAxisYet, {"N8S500M3"}, kRestartTrailer})},
    {"NUM_____.5--", Concat({{"START", "%11"}, kFiveLinesSetUp, kNoAxisYet, {"N8X1.Y2.Z3."}})},
};

const std::vector<PartFile> kFiveLinesInOne = {
    {"NUM_____.1--", {"%7", "G90", "N1T1M6", "N2S500M3", "N3X1.Y2.Z3."}},
};

const SplitCase kCases[] = {
    {"40 lines, limit 20", kFortyLines, "20", kFortyLinesByTwenty},
    {"40 lines, limit 20.9 taken down to 20", kFortyLines, "20.9", kFortyLinesByTwenty},
    {"11 lines, limit 13: 12 lines a closed part",
     kElevenLines,
     "13",
     {{"NUM_____.1--",
       {"(PLATE)", "G90", "N1G17", "N2T2M6", "N3S800M3", "N4G00X1.Y1.", "N5Z2.", "N6G01Z-1.F80",
        "N7X5.", "N8Y5.", "N9G00Z50.", "N10M02"}},
      {"NUM_____.2--", Concat({{"START", "%1"},
                               kElevenLinesSetUp,
                               {"N5G00X5.Y5.", "N6G01Z19F200", "N7Z-1.F100", "N8X1."}})}}},
    {"11 lines, limit 12: one input line in every later part",
     kElevenLines,
     "12",
     {{"NUM_____.1--",
       {"(PLATE)", "G90", "N1G17", "N2T2M6", "N3S800M3", "N4G00X1.Y1.", "N5Z2.", "N6G01Z-1.F80",
        "N7X5.", "N8G00Z50.", "N9M02"}},
      {"NUM_____.2--", Concat({{"START", "%1"},
                               kElevenLinesSetUp,
                               {"N5G00X5.Y1.", "N6G01Z19F200", "N7Z-1.F100", "N8Y5."},
                               kRestartTrailer})},
      {"NUM_____.3--", Concat({{"START", "%2"},
                               kElevenLinesSetUp,
                               {"N5G00X5.Y5.", "N6G01Z19F200", "N7Z-1.F100", "N8X1."}})}}},
    {"5 lines, limit 4", kFiveLines, "4", kFiveLinesOneByOne},
    {"5 lines, limit typed as a word", kFiveLines, "abc", kFiveLinesOneByOne},
    {"5 lines, negative limit", kFiveLines, "-2.5", kFiveLinesOneByOne},
    {"5 lines, limit 9: exactly M + 1 lines", kFiveLines, "9", kFiveLinesInOne},
    {"5 lines, limit 12: the input fits", kFiveLines, "12", kFiveLinesInOne},
    // The first part is full with the input's last line: it is the last part,
    // without a trailer (it used to get one, and a part 2 of a header alone).
    {"5 lines, limit 8: exactly M + 2 lines", kFiveLines, "8", kFiveLinesInOne},
    {"6 lines, limit 8: one line more than the first part holds",
     Concat({kFiveLines, {"N40Y3."}}),
     "8",
     {{"NUM_____.1--", {"%7", "G90", "N1T1M6", "N2S500M3", "N3X1.Y2.Z3.", "N4G00Z50.", "N5M02"}},
      {"NUM_____.2--", Concat({{"START", "%8"},
                               kFiveLinesSetUp,
                               {"N5G00X1.Y2.", "N6G01Z23F200", "N7Z3.F100", "N8Y3."}})}}},
    {"empty input", {}, "20", {{"NUM_____.1--", {}}}},
    {"first two lines unchanged, the third renumbered",
     {"N100G00X1.", "N110G01Y2.", "N120Z3."},
     "20",
     {{"NUM_____.1--", {"N100G00X1.", "N110G01Y2.", "N1Z3."}}}},
    {"a line of the single letter N, also as lead line 4",
     {"%5", "G90", "G17", "N", "N10X1.", "N20Y2."},
     "8",
     {{"NUM_____.1--", {"%5", "G90", "N1G17", "N2", "N3X1.", "N4G00Z50.", "N5M02"}},
      {"NUM_____.2--",
       {"START", "%6", "N1D1", "N2", "N3X1.", "N4G00X0.Y0.", "N5G00X1.Y", "N6G01Z20F200", "N7ZF100",
        "N8Y2."}}}},
    {"a bare % line, also as lead line 4",
     {"%12", "G90", "N10X1.", "%", "N20Y2."},
     "7",
     {{"NUM_____.1--", {"%12", "G90", "N1X1.", "N2%", "N3G00Z50.", "N4M02"}},
      {"NUM_____.2--",
       {"START", "%1", "N1D1", "N2%", "N3Y2.", "N4G00X0.Y0.", "N5G00X1.Y", "N6G01Z20F200",
        "N7ZF100", "N8Y2."}}}},
    // Lines that do not begin with their own N word are kept whole, in the
    // parts and as lead lines 4 and 5, a block-delete slash stays in front,
    // and comments are not read for X, Y, Z or "%". They used to be written:
    // part 1 "N2 M06 (ToolNumber)" (the tool number lost), "N3/S800 M03"
    // (the slash behind the number), "N7X,Y OF START POSITION)"; part 2
    // "%1" (from "80%)"), "N2 M06 (ToolNumber)", "N3/S800 M03",
    // "N5G00X,Y20.", "N6G01Z20F200" and "N7Z-F100" (from "Z-LEVEL").
    {"words kept, slash in front, comments not read",
     {"%1", "(PART)", "G90 G17", "T01 M06 (ToolNumber)", "/S800 M03", "G00X10.Y20.Z5.",
      "G01Z-2.5F100", "X30.", "(X,Y OF START POSITION)", "(PASS 3 Z-LEVEL -2.5) (FEED 80%)",
      "X40."},
     "13",
     {{"NUM_____.1--",
       {"%1", "(PART)", "N1G90 G17", "N2T01 M06 (ToolNumber)", "/N3S800 M03", "N4G00X10.Y20.Z5.",
        "N5G01Z-2.5F100", "N6X30.", "N7(X,Y OF START POSITION)",
        "N8(PASS 3 Z-LEVEL -2.5) (FEED 80%)", "N9G00Z50.", "N10M02"}},
      {"NUM_____.2--",
       {"START", "%2", "N1D1", "N2T01 M06 (ToolNumber)", "/N3S800 M03", "N4G00X0.Y0.",
        "N5G00X30.Y20.", "N6G01Z17.5F200", "N7Z-2.5F100", "N8X40."}}}},
};

class RunSplitTest : public SplitFolderTest {};

TEST_F(RunSplitTest, WritesThePartsOfEveryLimit) {
  for (const NamedTrackingMode& tracking : kTrackingModes) {
    for (const SplitCase& splitCase : kCases) {
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::filesystem::remove(entry.path());
      }
      const std::string what = std::string(splitCase.what) + ", " + tracking.name;
      WriteFileBytes("PROG.NC", CrLfLines(splitCase.input));
      const RunOutcome outcome = RunWithEntries("PROG.NC", splitCase.limit, nullptr, tracking.mode);
      EXPECT_FALSE(outcome.errorNumber.has_value())
          << what << ": error " << outcome.errorNumber.value_or(0) << " at "
          << outcome.failPosition;
      EXPECT_FALSE(outcome.haltStatus.has_value()) << what;

      std::set<std::string> expectedFiles = {"PROG.NC"};
      for (const PartFile& part : splitCase.parts) {
        expectedFiles.insert(part.name);
        EXPECT_EQ(ReadFileBytes(part.name), CrLfLines(part.lines)) << what << ": " << part.name;
      }
      EXPECT_EQ(FolderFiles(), expectedFiles) << what;
      EXPECT_EQ(ReadFileBytes("PROG.NC"), CrLfLines(splitCase.input)) << what;
    }
  }
}

TEST_F(RunSplitTest, EmptiesAndOverwritesExistingPartFiles) {
  WriteFileBytes("PROG.NC", CrLfLines(kFiveLines));
  const std::string junk(5000, 'J');
  WriteFileBytes("NUM_____.1--", junk);
  WriteFileBytes("NUM_____.2--", junk);

  const RunOutcome outcome = RunWithEntries("PROG.NC", "7");

  EXPECT_FALSE(outcome.errorNumber.has_value());
  EXPECT_EQ(ReadFileBytes("NUM_____.1--"),
            CrLfLines({"%7", "G90", "N1T1M6", "N2S500M3", "N3G00Z50.", "N4M02"}));
  EXPECT_EQ(ReadFileBytes("NUM_____.2--"),
            CrLfLines({"START", "%8", "N1D1", "N2S500M3", "N3X1.Y2.Z3.", "N4G00X0.Y0.", "N5G00XY",
                       "N6G01Z20F200", "N7ZF100", "N8X1.Y2.Z3."}));
}

TEST_F(RunSplitTest, ReadsInputLineEndsAsTheFileLayerDefinesThem) {
  // CR alone, CR LF LF, and a last line without a line end.
  WriteFileBytes("PROG.NC", "%1\rG90\r\n\nN10X1.\r\nN20Y2.");
  const RunOutcome outcome = RunWithEntries("PROG.NC", "20");
  EXPECT_FALSE(outcome.errorNumber.has_value());
  EXPECT_EQ(ReadFileBytes("NUM_____.1--"), CrLfLines({"%1", "G90", "N1X1.", "N2Y2."}));
}

// A random program of the lines the copy loop takes in whole runs and of
// every line that ends such a run: ones that begin with a blank, a slash or
// no N, N words of up to nine digits, empty lines, CRs alone, CRs after an
// LF, CR LF LF, lines of 255 bytes and more, "%" lines, a 0x1A after all.
// Lines of 30 to 90 bytes make the runs meet block ends at every place.
std::string RandomProgram(std::uint64_t seed, int lines) {
  SeededRandom random(seed);
  const std::string_view starts[] = {"N", "N", "N", "N", "", "G", " N", "/N", "\tN", "(", "%", "n"};
  const std::string_view ends[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r", "\r\n\n", "\n\r"};
  std::string program;
  for (int i = 0; i < lines; ++i) {
    std::string line(starts[random() % std::size(starts)]);
    line += std::to_string(random() % 1000000000 >> (random() % 30));
    const std::size_t length = random() % 50 == 0 ? 200 + random() % 120 : 30 + random() % 60;
    while (line.size() < length) line += "XYZGF1.-"[random() % 8];
    if (random() % 40 == 0) line.clear();
    program += line;
    program += ends[random() % std::size(ends)];
  }
  return program + "\x1A" + "N1X1.\r\n";
}

// The run's mode copies runs of common lines in one go; the reference mode
// takes every line through the loop's steps. Both write the same parts, at
// limits that cut every few lines, every few thousand, and never.
TEST_F(RunSplitTest, RunsOfCommonLinesGiveThePartsOfTheLoopsSteps) {
  const char* const limits[] = {"13", "37", "4000", "100000"};
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    const std::string program = RandomProgram(seed, 30000);
    for (const char* limit : limits) {
      std::map<std::string, std::string> parts[2];
      for (std::size_t mode = 0; mode < 2; ++mode) {
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
          std::filesystem::remove(entry.path());
        }
        WriteFileBytes("PROG.NC", program);
        const RunOutcome outcome =
            RunWithEntries("PROG.NC", limit, nullptr, kTrackingModes[mode].mode);
        ASSERT_FALSE(outcome.errorNumber.has_value()) << "seed " << seed << ", limit " << limit;
        for (const std::string& name : FolderFiles()) {
          if (name != "PROG.NC") parts[mode][name] = ReadFileBytes(name);
        }
      }
      ASSERT_FALSE(parts[0].empty());
      EXPECT_TRUE(parts[0] == parts[1])
          << "seed " << seed << ", limit " << limit << ": " << parts[0].size() << " and "
          << parts[1].size() << " parts";
    }
  }
}

// A run that stops at a failing step: the error and its place, and exactly
// what the folder holds afterwards. An input is never emptied, and a part
// closed before the stop is complete.
TEST_F(RunSplitTest, StopsWithTheErrorOfTheFailingStep) {
  using Files = std::map<std::string, std::string>;
  const std::string input = CrLfLines(kFiveLines);
  const std::string firstPartBySeven =
      CrLfLines({"%7", "G90", "N1T1M6", "N2S500M3", "N3G00Z50.", "N4M02"});
  const struct {
    const char* what;
    Files before;  // the folder's files before the run
    std::string name;
    std::string limit;
    int errorNumber;
    FailPlace place;
    Files after;  // the folder's files afterwards, exactly
  } rows[] = {
      {.what = "a missing input stops with error 53 before any part exists",
       .before = {},
       .name = "NOFILE.NC",
       .limit = "20",
       .errorNumber = 53,
       .place = fail_place::kPreScanOpen,
       .after = {}},
      {.what = "a limit beyond a Number stops with error 6 before any part exists",
       .before = {{"PROG.NC", input}},
       .name = "PROG.NC",
       .limit = "1E39",
       .errorNumber = 6,
       .place = fail_place::kLimitStore,
       .after = {{"PROG.NC", input}}},
      {.what = "an input that is the first part is never emptied",
       .before = {{"NUM_____.1--", input}},
       .name = "NUM_____.1--",
       .limit = "20",
       .errorNumber = 55,
       .place = fail_place::kFirstPartOpen,
       .after = {{"NUM_____.1--", input}}},
      {.what = "an input that is a later part is never emptied",
       .before = {{"NUM_____.2--", input}},
       .name = "NUM_____.2--",
       .limit = "7",
       .errorNumber = 55,
       .place = fail_place::kPartOpen,
       .after = {{"NUM_____.1--", firstPartBySeven}, {"NUM_____.2--", input}}},
  };
  for (const auto& row : rows) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove(entry.path());
    }
    for (const auto& [name, bytes] : row.before) WriteFileBytes(name, bytes);
    const RunOutcome outcome = RunWithEntries(row.name, row.limit);
    ASSERT_TRUE(outcome.errorNumber.has_value()) << row.what;
    EXPECT_EQ(*outcome.errorNumber, row.errorNumber) << row.what;
    EXPECT_EQ(outcome.failPosition, row.place.value) << row.what;
    std::set<std::string> names;
    for (const auto& [name, bytes] : row.after) {
      names.insert(name);
      EXPECT_EQ(ReadFileBytes(name), bytes) << row.what << ": " << name;
    }
    EXPECT_EQ(FolderFiles(), names) << row.what;
  }
}

// The header of part 2 takes its axis values and program number from the
// last lines that set them, however far back: here from lines that lie in an
// earlier block of the input than the part change (blocks are 64 KiB), from
// lines long enough to come in 255-byte pieces, and from a line whose CR
// follows an LF, which the file layer gathers rather than handing out in
// place.
TEST_F(RunSplitTest, HeaderTakesTheValuesOfLinesReadBlocksBefore) {
  const struct {
    const char* what;
    Lines lastSetters;  // the lines that set the header's values, last
    std::string programLine, planeLine, zLines[2];
  } rows[] = {
      {"lines of an earlier block",
       {"%77", "N1X12.5Y-3.Z-7.", "N2G01X14.5"},
       "%78",
       "N5G00X14.5Y-3.",
       {"N6G01Z13F200", "N7Z-7.F100"}},
      {"a line in 255-byte pieces",
       {"%9", "N1X1.Y2.Z3." + std::string(300, 'G') + "X7.Y8.Z9."},
       "%10",
       "N5G00X7.Y8.",
       {"N6G01Z29F200", "N7Z9.F100"}},
      {"a line with an LF before its CR",
       {"%9", "N1X1.Y2.Z3.", "N2X4.Y5.\n"},
       "%10",
       "N5G00X4.Y5.",
       {"N6G01Z23F200", "N7Z3.F100"}},
  };
  for (const NamedTrackingMode& tracking : kTrackingModes) {
    for (const auto& row : rows) {
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::filesystem::remove(entry.path());
      }
      const std::string what = std::string(row.what) + ", " + tracking.name;
      Lines input = {"%1", "G90", "N10G17", "N20T1M6", "N30S900M3"};
      input.insert(input.end(), row.lastSetters.begin(), row.lastSetters.end());
      // Lines that set nothing, with the part change after them: more than two
      // blocks of them, long enough that the lines the run may leave for later
      // fill more than a block.
      const std::string comment(65536 / kMaxUntrackedLines + 8, 'D');
      for (int k = 0; k < 12000; ++k)
        input.push_back("N" + std::to_string(k) + "G04(" + comment + ")");
      WriteFileBytes("PROG.NC", CrLfLines(input));

      const RunOutcome outcome = RunWithEntries("PROG.NC", "12005", nullptr, tracking.mode);
      ASSERT_FALSE(outcome.errorNumber.has_value()) << what;
      const std::string part2 = ReadFileBytes("NUM_____.2--");
      EXPECT_EQ(part2.substr(0, CrLfLines({"START", row.programLine}).size()),
                CrLfLines({"START", row.programLine}))
          << what;
      const std::string plane =
          CrLfLines({"N4G00X0.Y0.", row.planeLine, row.zLines[0], row.zLines[1]});
      EXPECT_NE(part2.find(plane), std::string::npos) << what << ": part 2 begins\n"
                                                      << part2.substr(0, 200);
    }
  }
}

// The pre-scan's count is a single-precision Number moved on by one for
// every line: exact up to 2^24, where one more line no longer changes it.
TEST_F(RunSplitTest, PreScanCountStaysAt2To24) {
  const struct {
    std::size_t lines;
    Number count;
  } rows[] = {{7, 7}, {16777215, 16777215}, {16777216 + 3, 16777216}};
  for (const auto& row : rows) {
    WriteFileBytes("PROG.NC", std::string(row.lines, '\r'));
    RunServices services;
    SplitState state;
    state.inputFileName = "PROG.NC";
    SplitRun run{state, services.console, services.files};
    CountInputLines(run);
    EXPECT_EQ(state.inputLineCount, row.count) << row.lines << " lines";
  }
}

// A lead line is kept whole, whatever the lines after it are.
TEST_F(RunSplitTest, PreScanKeepsTheFirstSixLines) {
  WriteFileBytes(
      "PROG.NC",
      CrLfLines({"%1", "G90", "", std::string(255, 'L'), "N40S100M3", "(SIX)", "N70X1."}) + "LAST");
  RunServices services;
  SplitState state;
  state.inputFileName = "PROG.NC";
  SplitRun run{state, services.console, services.files};
  CountInputLines(run);
  EXPECT_EQ(state.inputLineCount, 8);
  const std::array<std::string, 6> expected = {"%1",        "G90",  "", std::string(255, 'L'),
                                               "N40S100M3", "(SIX)"};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(state.leadLines[i], expected[i]) << "line " << i + 1;
}

// With a limit of 4 every part takes one input line: part k holds input line
// k, so 1001 lines would need parts 1000 and 1001.
class ThousandthPartTest : public SplitFolderTest {
 protected:
  void SetUp() override {
    SplitFolderTest::SetUp();
    WriteInput(1001);
  }

  static void WriteInput(int lines) {
    Lines input;
    for (int k = 1; k <= lines; ++k) input.push_back("G01X" + std::to_string(k));
    WriteFileBytes("PROG.NC", CrLfLines(input));
  }
};

// 999 lines fill parts 1 to 999 and need no part 1000: the run ends as
// usual, part 999 the last (it used to stop there with exit status 3).
TEST_F(ThousandthPartTest, AProgramOf999PartsEndsWithPart999) {
  WriteInput(999);
  const RunOutcome outcome = RunWithEntries("PROG.NC", "4");

  EXPECT_FALSE(outcome.errorNumber.has_value());
  EXPECT_FALSE(outcome.haltStatus.has_value());
  EXPECT_EQ(FolderFiles().size(), 1000u);
  EXPECT_EQ(ReadFileBytes("NUM_____.999"),
            CrLfLines({"START", "%998", "N1D1", "N2G01X4", "N3G01X5", "N4G00X0.Y0.", "N5G00X998Y",
                       "N6G01Z20F200", "N7ZF100", "N8G01X999"}));
}

TEST_F(ThousandthPartTest, StopsAfterPart999WithoutTouchingAnEarlierPart) {
  const RunOutcome outcome = RunWithEntries("PROG.NC", "4");

  EXPECT_FALSE(outcome.errorNumber.has_value());
  ASSERT_TRUE(outcome.haltStatus.has_value());
  EXPECT_EQ(*outcome.haltStatus, 3);

  // Parts 1 to 999 and the input, nothing else.
  const std::set<std::string> files = FolderFiles();
  EXPECT_EQ(files.size(), 1000u);
  EXPECT_TRUE(files.count("NUM_____.1--") && files.count("NUM_____.99-") &&
              files.count("NUM_____.999"));

  const Lines setUp = {"N1D1", "N2G01X4", "N3G01X5", "N4G00X0.Y0."};
  // Part 100, the one part 1000 would have been named as, holds input line 100.
  EXPECT_EQ(ReadFileBytes("NUM_____.100"),
            CrLfLines(Concat({{"START", "%99"},
                              setUp,
                              {"N5G00X99Y", "N6G01Z20F200", "N7ZF100", "N8G01X100"},
                              kRestartTrailer})));
  // The last part is finished with its trailer.
  EXPECT_EQ(ReadFileBytes("NUM_____.999"),
            CrLfLines(Concat({{"START", "%998"},
                              setUp,
                              {"N5G00X998Y", "N6G01Z20F200", "N7ZF100", "N8G01X999"},
                              kRestartTrailer})));

  EXPECT_EQ(RowText(outcome.screen, 14, 23, 27), Cp866("..Создан файл  NUM_____.999"));
  EXPECT_EQ(RowText(outcome.screen, 16, 5, 23), Cp866("Разделение остановлено:"));
  EXPECT_EQ(RowText(outcome.screen, 19, 5, 34), Cp866("Части с 1 по 999 записаны целиком,"));
}

}  // namespace
