// The plan of a split is the split itself: its parts are, name for name and
// byte for byte, those the normal run then writes, and planning writes nothing.
#include "restart_check/recording_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_folder.h"
#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "restart_check/split_plan.h"
#include "split/run_split.h"
#include "textfile/file_table.h"

namespace {

void RealSplit(const std::string& name, const std::string& limit) {
  ScreenModel screen(80);
  StringKeySource keys{std::string()};
  keys.TypeAheadLine(name);
  keys.TypeAheadLine(limit);
  ScreenConsole console(screen, keys);
  FileTable files;
  RunSplit(console, files);
}

std::string ProgramOfLines(int count) {
  std::vector<std::string> lines = {"%77", "G90", "G00Z5.", "T1M6", "S900M3"};
  for (int line = 6; line <= count; ++line) {
    lines.push_back("N" + std::to_string(line * 10) + "G01X" + std::to_string(line) + ".5Y-" +
                    std::to_string(line % 7) + "Z-1.F200");
  }
  lines.resize(count);
  return CrLfLines(lines);
}

// A CR right after an LF belongs to the line, which then comes out with a
// CR inside: the plan's lines are the lines the split copies, not the line
// ends of the parts (which once moved every cut after such a line).
TEST(SplitPlanTest, ALineHoldingACrAfterAnLfIsOneLine) {
  CheckFolder folder;
  std::string program = ProgramOfLines(8);
  program += "(A)\n\rN90X1.\r\n";  // one line: "(A)", LF, CR, "N90X1."
  program += ProgramOfLines(20).substr(ProgramOfLines(9).size());
  folder.WriteFile("PROG.NC", program);
  const SplitPlan plan = PlanSplit("PROG.NC", "12", RealFileSystem());
  // Limit 12: the first part holds lines 1 to 9, every later one a line.
  ASSERT_GE(plan.parts.size(), 2u);
  EXPECT_EQ(plan.parts[0].lastLine, 9u);
  EXPECT_EQ(plan.parts[1].firstLine, 10u);
  EXPECT_EQ(plan.parts[1].lastLine, 10u);
  EXPECT_EQ(plan.inputLines, 20u);
  EXPECT_EQ(plan.parts[0].written.lines, 12u);  // 9 lines, a CR in one, the trailer
}

TEST(SplitPlanTest, PartsAreThoseTheRunWrites) {
  const struct {
    int lines;
    std::string limit;
  } cases[] = {{40, "20"}, {17, "20"}, {3, "20"}, {0, "20"}, {12, "4"}, {100, "13.9"}, {30, "x"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.lines) + " lines, limit " + row.limit);
    CheckFolder folder;
    folder.WriteFile("PROG.NC", ProgramOfLines(row.lines));
    const SplitPlan plan = PlanSplit("PROG.NC", row.limit, RealFileSystem());
    ASSERT_EQ(folder.Files().size(), 1u) << "planning wrote a file";
    RealSplit("PROG.NC", row.limit);
    const auto files = folder.Files();
    ASSERT_EQ(files.size(), plan.parts.size() + 1);
    std::uint64_t copied = 0;
    for (std::size_t i = 0; i < plan.parts.size(); ++i) {
      const PlannedPart& part = plan.parts[i];
      const auto file = std::find_if(files.begin(), files.end(), [&](const auto& entry) {
        return entry.first == part.written.name;
      });
      ASSERT_NE(file, files.end()) << part.written.name;
      const std::string& written = file->second;
      EXPECT_EQ(written.size(), part.written.bytes) << part.written.name;
      EXPECT_EQ(static_cast<std::uint64_t>(std::count(written.begin(), written.end(), '\r')),
                part.written.lines);
      EXPECT_EQ(written.substr(0, part.written.firstLines.size()), part.written.firstLines);
      copied += part.lastLine + 1 - part.firstLine;
      // The N numbers of the first and last copied lines as they are written.
      if (part.firstBlock) {
        const std::size_t firstCopied = part.hasHeader ? 9 : (part.firstLine == 1 ? 2 : 1);
        std::size_t at = 0;
        for (std::size_t line = 0; line < firstCopied; ++line) at = written.find('\n', at) + 1;
        EXPECT_EQ(written.substr(at, written.find_first_not_of("0123456789", at + 1) - at),
                  "N" + std::to_string(*part.firstBlock))
            << part.written.name;
      }
    }
    EXPECT_EQ(copied, static_cast<std::uint64_t>(row.lines));
    EXPECT_EQ(plan.inputLines, static_cast<std::uint64_t>(row.lines));
  }
}

TEST(SplitPlanTest, FailsWhereTheRunFails) {
  CheckFolder folder;
  EXPECT_THROW(
      {
        try {
          PlanSplit("MISSING.NC", "20", RealFileSystem());
        } catch (const RunTimeError& failure) {
          EXPECT_EQ(failure.errorNumber(), error::kFileNotFound);
          throw;
        }
      },
      RunTimeError);
  // A part that would be the input is refused before anything is lost.
  folder.WriteFile("NUM_____.2--", ProgramOfLines(40));
  try {
    PlanSplit("NUM_____.2--", "20", RealFileSystem());
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.errorNumber(), error::kFileAlreadyOpen);
  }
  try {
    PlanSplit("NUM_____.2--", "1E39", RealFileSystem());
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.errorNumber(), error::kOverflow);
  }
  EXPECT_EQ(folder.Files().size(), 1u);
}

}  // namespace
