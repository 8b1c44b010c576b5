// Safe cuts: where the limit falls in a state the restart cannot resume,
// the cut goes back to the last safe place, the check then finds no error
// there, and the parts give back every input block once, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_folder.h"
#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "growing_input.h"
#include "restart_check/look_ahead.h"
#include "restart_check/run_check.h"
#include "restart_check/safe_cut_policy.h"
#include "split/run_split.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"

namespace {

// With the limit 20 the first part would hold input lines 1 to 17; line 13
// is the last place at clearance before the state of the case begins.
constexpr const char* kLimit = "20";
constexpr std::uint64_t kLimitCutLine = 17;
constexpr std::uint64_t kSafeLine = 13;

std::vector<std::string> ProgramWith(const std::vector<std::string>& from14) {
  std::vector<std::string> lines = {
      "%100",      "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06",         "S1000M03",
      "G00X1.Y1.", "G01Z-1.F100",  "G01X2.Y2.F200",  "G01X3.Y3.F200", "G01X4.Y4.F200",
      "G00Z5.",    "G00X5.Y5.",    "G00X6.Y6."};
  lines.insert(lines.end(), from14.begin(), from14.end());
  return lines;
}

// The split of `name` at kLimit in the current folder, cut where `policy`
// asks as well; raises what the run raises, the files left to `files`.
void SplitWith(CutPolicy& policy, const std::string& name, FileTable& files) {
  ScreenModel screen(80);
  StringKeySource keys{std::string()};
  keys.TypeAheadLine(name);
  keys.TypeAheadLine(kLimit);
  ScreenConsole console(screen, keys);
  RunSplitWithCuts(console, files, policy);
}

// The parts the split writes with the safe cuts, in order.
std::vector<std::string> SplitWithSafeCuts(const CheckFolder& folder, const std::string& name) {
  SafeCutPolicy policy(RealFileSystem(), WalkSettings{});
  {
    FileTable files;
    SplitWith(policy, name, files);
  }
  std::vector<std::string> parts;
  for (int n = 1;; ++n) {
    const std::string partName = "NUM_____." + (std::to_string(n) + "---").substr(0, 3);
    bool found = false;
    for (const auto& [fileName, bytes] : folder.Files()) {
      if (fileName == partName) {
        parts.push_back(bytes);
        found = true;
      }
    }
    if (!found) break;
  }
  return parts;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(bytes.substr(from, end - from));
  }
  return lines;
}

// A block without the N word in front of it.
std::string WithoutNumber(const std::string& line) {
  if (line.empty() || line[0] != 'N') return line;
  return line.substr(line.find_first_not_of("0123456789", 1));
}

// The input's blocks as the parts give them back: without headers and
// trailers, and without the N words of the renumbering.
std::vector<std::string> BlocksOf(const std::vector<std::string>& parts) {
  std::vector<std::string> blocks;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::vector<std::string> lines = LinesOf(parts[i]);
    const std::size_t header = i == 0 ? 0 : 9;
    const std::size_t trailer = i + 1 < parts.size() ? 2 : 0;
    for (std::size_t j = header; j + trailer < lines.size(); ++j) {
      blocks.push_back(WithoutNumber(lines[j]));
    }
  }
  return blocks;
}

struct SafeCase {
  SafeCase(std::string name, std::vector<std::string> from14, std::string foundAtTheLimit,
           std::uint64_t safeLine = kSafeLine, std::string runCodes = "")
      : name(std::move(name)),
        from14(std::move(from14)),
        foundAtTheLimit(std::move(foundAtTheLimit)),
        safeLine(safeLine),
        runCodes(std::move(runCodes)) {}
  std::string name;
  std::vector<std::string> from14;
  std::string foundAtTheLimit;  // empty: the limit's cut is clean
  std::uint64_t safeLine;
  std::string runCodes;
};

TEST(SafeCutsTest, TheCutMovesBackToTheLastSafePlace) {
  const SafeCase cases[] = {
      {"drilling cycle",
       {"G81X6.Y6.Z-5.R2.F80", "X7.Y7.", "X8.Y8.", "X9.Y9.", "G80", "G00X1.Y1.", "M05"},
       "canned-cycle"},
      {"cutter compensation",
       {"G01Z-1.F100", "G41G01X7.Y7.F200", "G01X8.Y8.F200", "G01X9.Y9.F200", "G40G01X10.Y10.F200",
        "G00Z5.", "M05"},
       "cutter-compensation"},
      {"arc",
       {"G01Z-1.F100", "G02X7.Y7.I1.J0.F200", "X8.Y8.I1.J0.", "X9.Y9.I1.J0.", "X10.Y10.I1.J0.",
        "G00Z5.", "M05"},
       "arc-continues"},
      {"incremental",
       {"G91", "G00X1.Y1.", "G00X1.Y1.", "G00X1.Y1.", "G90", "G00X1.Y1.", "M05"},
       "incremental"},
      {"tool change",
       {"T2M06", "S800M03", "G00X7.Y7.", "G00X8.Y8.", "G01Z-1.F100", "G00Z5.", "M05"},
       "tool"},
      // A warning refuses a place too: the next part cuts without coolant.
      {"coolant",
       {"M08", "G00X7.Y7.", "G01Z-1.F100", "G01X8.F200", "G00Z5.", "G00X9.Y9.", "G01Z-1.F100"},
       "coolant"},
      // After a G91 stretch the header's Z text is an increment: only the
      // rapid to Z50 is a place the header restarts from.
      {"tool's place",
       {"G00X0.Y0.Z50.", "G91G00X20.Y20.", "G00Z-45.", "G90", "G00X40.", "M05"},
       "header-position",
       14},
      // No cut between a jump and the block it names, forward or back.
      {"jump forward",
       {"N140G79N180", "G00X7.Y7.", "G00X8.Y8.", "G00X9.Y9.", "N180G00X1.Y1.", "M05"},
       "program-flow",
       kSafeLine,
       "block-references"},
      {"jump back",
       {"N140G00X7.Y7.", "G00X8.Y8.", "G00X9.Y9.", "G00X1.Y1.", "N180G79N140", "M05"},
       "program-flow",
       kSafeLine,
       "block-references"},
      // A place whose header would write an X text that is no number is
      // refused, although the state there is the one the place before had.
      {"header value",
       {"G00X7,5Y7.", "G01Z-1.F100", "G01Y8.F200", "G01Y9.F200", "G00Z5.", "M05"},
       "header-value",
       kSafeLine,
       "unread-codes"},
      // A note refuses nothing: the next part switches the coolant on again
      // before it cuts, and the limit's own line is chosen.
      {"note",
       {"G00X7.Y7.", "M08", "G00X8.Y8.", "G00X9.Y9.", "M08", "G01Z-1.F100", "G00Z5."},
       "",
       kLimitCutLine},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    CheckFolder folder;
    const std::vector<std::string> program = ProgramWith(row.from14);
    folder.WriteFile("PROG.NC", CrLfLines(program));

    const CheckReport atTheLimit = CheckOf("PROG.NC", kLimit);
    ASSERT_EQ(atTheLimit.cuts.size(), 1u);
    EXPECT_EQ(atTheLimit.cuts[0].afterLine, kLimitCutLine);
    const std::vector<Finding>& limitFindings = atTheLimit.cuts[0].findings;
    if (row.foundAtTheLimit.empty()) {
      EXPECT_TRUE(IsClean(limitFindings)) << CodesOf(limitFindings);
    } else {
      EXPECT_NE(CodesOf(limitFindings).find(row.foundAtTheLimit), std::string::npos)
          << CodesOf(limitFindings);
      EXPECT_FALSE(IsClean(limitFindings));
    }

    const CheckReport safe = MakeCheckReport("PROG.NC", kLimit, {}, RealFileSystem(), true);
    ASSERT_EQ(safe.cuts.size(), 1u);
    EXPECT_EQ(safe.cuts[0].afterLine, row.safeLine);
    EXPECT_TRUE(IsClean(safe.cuts[0].findings)) << CodesOf(safe.cuts[0].findings);
    EXPECT_EQ(CodesOf(safe.runFindings), row.runCodes);

    const std::vector<std::string> parts = SplitWithSafeCuts(folder, "PROG.NC");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(LinesOf(parts[0]).size(), row.safeLine + 2);  // the lines and the trailer
    std::vector<std::string> expected;
    for (const std::string& line : program) expected.push_back(WithoutNumber(line));
    EXPECT_EQ(BlocksOf(parts), expected);
  }
}

TEST(SafeCutsTest, APartWithoutASafePlaceIsCutAtTheLimit) {
  // The tool never leaves the material on a rapid.
  std::vector<std::string> program = {"%100",  "G90G17G40G80", "G01X0.Y0.Z-1.F100",
                                      "T1M06", "S1000M03",     "G01Z-1.F100"};
  for (int i = 0; i < 14; ++i) program.push_back("G01X" + std::to_string(i) + ".F200");
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(program));
  const CheckReport safe = MakeCheckReport("PROG.NC", kLimit, {}, RealFileSystem(), true);
  ASSERT_EQ(safe.cuts.size(), 1u);
  EXPECT_EQ(safe.cuts[0].afterLine, kLimitCutLine);
  ASSERT_EQ(CodesOf(safe.runFindings), "no-safe-cut");
  EXPECT_EQ(safe.runFindings[0].line, kLimitCutLine);
  EXPECT_EQ(safe.runFindings[0].level, FindingLevel::kError);
  EXPECT_NE(safe.runFindings[0].message.find("NUM_____.1--"), std::string::npos);

  const std::vector<std::string> parts = SplitWithSafeCuts(folder, "PROG.NC");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(LinesOf(parts[0]).size(), kLimitCutLine + 2);
}

// The header replays lines 4 and 5 as the split writes them: a line that
// does not begin with its own N word is replayed whole, and so
// "M03 (SPINDLE ON)" starts the spindle in every restart (it used to lose
// its first byte there, and no place after line 5 was safe). A cut the
// option calls safe is one the check finds nothing at.
TEST(SafeCutsTest, TheRestartIsJudgedByTheHeaderAsWritten) {
  std::vector<std::string> program =
      ProgramWith({"G00X7.Y7.", "G00X8.Y8.", "G00X9.Y9.", "G00X1.Y1.", "G00X2.Y2.", "M05"});
  program[4] = "M03 (SPINDLE ON)";
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(program));
  const CheckReport safe = MakeCheckReport("PROG.NC", kLimit, {}, RealFileSystem(), true);
  ASSERT_EQ(safe.cuts.size(), 1u);
  EXPECT_EQ(safe.cuts[0].afterLine, kLimitCutLine);
  EXPECT_EQ(CodesOf(safe.cuts[0].findings), "");
  EXPECT_EQ(CodesOf(safe.runFindings), "");

  const std::vector<std::string> parts = SplitWithSafeCuts(folder, "PROG.NC");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NE(parts[1].find("\r\nN3M03 (SPINDLE ON)\r\n"), std::string::npos) << parts[1];
}

// A program that ends with the first part full needs no cut: it used to be
// cut back to line 13, for a part 2 of four lines.
TEST(SafeCutsTest, AProgramThatFillsItsLastPartExactlyIsNotCut) {
  const std::vector<std::string> program =
      ProgramWith({"G01X7.Y7.F100", "G01X8.Y8.", "G01X9.Y9.", "G01X1.Y1."});
  ASSERT_EQ(program.size(), kLimitCutLine);
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(program));
  const CheckReport safe = MakeCheckReport("PROG.NC", kLimit, {}, RealFileSystem(), true);
  EXPECT_EQ(safe.cuts.size(), 0u);
  EXPECT_EQ(CodesOf(safe.runFindings), "");
  const std::vector<std::string> parts = SplitWithSafeCuts(folder, "PROG.NC");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(LinesOf(parts[0]).size(), kLimitCutLine);
}

TEST(SafeCutsTest, TheClearanceDecidesWhereTheToolIsClear) {
  // Rapids at Z5 are below a clearance of 10: no place is safe then.
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(ProgramWith({"G91", "G00X1.Y1.", "G00X1.Y1.", "G00X1.Y1.",
                                                     "G90", "G00X1.Y1.", "M05"})));
  WalkSettings settings;
  settings.clearance = 10;
  const CheckReport high = MakeCheckReport("PROG.NC", kLimit, settings, RealFileSystem(), true);
  ASSERT_EQ(high.cuts.size(), 1u);
  EXPECT_EQ(high.cuts[0].afterLine, kLimitCutLine);
  EXPECT_EQ(CodesOf(high.runFindings), "no-safe-cut");
}

// The cuts are planned ahead of the copy: a program that has more lines
// when the copy reaches them than the plan read (still being written by the
// CAM station) stops the run with InputChanged, and the parts already
// written stay as they are.
TEST(SafeCutsTest, AnInputThatChangesWhileItIsSplitStopsTheRun) {
  CheckFolder folder;
  std::vector<std::string> program = ProgramWith({"G00X7.Y7.", "G00X8.Y8.", "G00X9.Y9."});
  folder.WriteFile("PROG.NC", CrLfLines(program));
  program.resize(40, "G00X5.Y5.");
  SafeCutPolicy policy(RealFileSystem(), WalkSettings{});
  GrowingInput<SafeCutPolicy> growing(policy, folder, CrLfLines(program));
  FileTable files;
  EXPECT_THROW(SplitWith(growing, "PROG.NC", files), InputChanged);
  EXPECT_EQ(files.CloseAll(), std::nullopt);
  // The run stops at the first line the plan did not read, line 17: part 1
  // holds the lines copied before it and that line, and no part 2 begins.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : folder.Files()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"NUM_____.1--", "PROG.NC"}));
  const std::vector<std::string> first = LinesOf(folder.Files()[0].second);
  ASSERT_EQ(first.size(), 17u);
  EXPECT_EQ(first.back(), "N15G00X5.Y5.");

  // An input that lost lines before the copy reached them is found once the
  // split has ended, and one that is as the plan read it passes. The lines
  // are long, so that the copy has read only the first of the input's
  // blocks when the input is rewritten.
  for (const bool shrinks : {true, false}) {
    CheckFolder again;
    std::vector<std::string> whole = ProgramWith({"G00X7.Y7.", "G00X8.Y8.", "G00X9.Y9."});
    whole.resize(2000, "G00X5.Y5.(" + std::string(180, '-') + ")");
    again.WriteFile("PROG.NC", CrLfLines(whole));
    SafeCutPolicy planned(RealFileSystem(), WalkSettings{});
    const std::vector<std::string> shorter(whole.begin(), whole.begin() + 10);
    GrowingInput<SafeCutPolicy> shrinking(planned, again, CrLfLines(shrinks ? shorter : whole));
    FileTable filesAgain;
    SplitWith(shrinking, "PROG.NC", filesAgain);
    if (shrinks) {
      EXPECT_THROW(planned.ConfirmInputUnchanged(), InputChanged);
    } else {
      EXPECT_NO_THROW(planned.ConfirmInputUnchanged());
    }
  }
}

}  // namespace
