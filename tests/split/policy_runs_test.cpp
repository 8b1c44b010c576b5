// The copy's runs of common lines under a cut policy that knows ahead which
// lines it cuts after none of: the parts must be byte for byte those of the
// same policy asked after every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "split/cut_policy.h"
#include "split/run_split.h"
#include "split_test_support.h"

namespace {

// Cuts after the listed lines. The part after every third cut opens with
// a header of its own. Asked line by line, or offering runs up to its next
// cut; either way it notes where each part closed.
class ListedCuts : public CutPolicy {
 public:
  ListedCuts(std::vector<std::uint64_t> cuts, bool offersRuns)
      : cuts_(std::move(cuts)), offersRuns_(offersRuns) {
    header_.lines = {"G00Z50.", "T2M06", "S900M03"};
    header_.firstBlockNumber = 4;
    header_.retractWords = "G00Z80.";
  }

  bool StartNextPartNow(const SplitState&) override {
    ++lines_;
    return std::find(cuts_.begin(), cuts_.end(), lines_) != cuts_.end();
  }
  std::uint64_t LinesKnownUncut(const SplitState&) override {
    if (!offersRuns_) return 0;
    const auto next = std::upper_bound(cuts_.begin(), cuts_.end(), lines_);
    return next == cuts_.end() ? ~std::uint64_t{0} : *next - lines_ - 1;
  }
  void LinesCopiedUnasked(std::uint64_t lines) override {
    lines_ += lines;
    ++runs_;
  }
  void PartClosing(const SplitState&) override { closings_.push_back(lines_); }
  const PolicyHeader* HeaderAtCut(const SplitState&) override {
    return closings_.size() % 3 == 0 ? &header_ : nullptr;
  }

  const std::vector<std::uint64_t>& closings() const { return closings_; }
  int runs() const { return runs_; }

 private:
  std::vector<std::uint64_t> cuts_;
  bool offersRuns_;
  PolicyHeader header_;
  std::uint64_t lines_ = 0;
  std::vector<std::uint64_t> closings_;
  int runs_ = 0;
};

// A program of mostly common lines, broken now and then by lines the runs
// do not take: comments, an LF inside a line, a line of 300 bytes, a "%"
// line, a line without its own N word, an empty one.
std::string Program(std::size_t lines) {
  std::vector<std::string> program = {"%100", "N10G90G17G40G80", "N20G00X0.Y0.Z5.D1", "N30T1M06",
                                      "N40S1000M03"};
  for (std::size_t i = program.size(); i < lines; ++i) {
    const std::string n = "N" + std::to_string(i * 10);
    switch (i % 41) {
      case 7:
        program.push_back(n + "(PASS)");
        break;
      case 13:
        program.push_back(n + "G01X1.\nY2.");
        break;
      case 19:
        program.push_back(n + "G01X1.(" + std::string(300, 'L') + ")");
        break;
      case 23:
        program.push_back("%" + std::to_string(i));
        break;
      case 29:
        program.push_back("G01X" + std::to_string(i % 90) + ".");
        break;
      case 31:
        program.push_back("");
        break;
      default:
        program.push_back(n + "G01X" + std::to_string(i % 90) + ".5Y-" + std::to_string(i % 7));
    }
  }
  return CrLfLines(program);
}

std::map<std::string, std::string> TakePartFiles() {
  std::map<std::string, std::string> parts;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("NUM_", 0) != 0) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    parts[name] = bytes.str();
  }
  for (const auto& [name, bytes] : parts) std::filesystem::remove(name);
  return parts;
}

std::map<std::string, std::string> PartsCutBy(ListedCuts& policy, std::string_view limit) {
  ScreenModel screen(80);
  StringKeySource keys("PROG.NC\r" + std::string(limit) + "\r");
  ScreenConsole console(screen, keys);
  FileTable files;
  RunSplitWithCuts(console, files, policy);
  static_cast<void>(files.CloseAll());
  return TakePartFiles();
}

class PolicyRunsTest : public SplitFolderTest {};

TEST_F(PolicyRunsTest, WriteThePartsOfThePolicyAskedAfterEveryLine) {
  constexpr std::size_t kLines = 3000;
  {
    std::ofstream file("PROG.NC", std::ios::binary);
    file << Program(kLines);
  }
  // Cuts on lines in a row, right after the lead lines, near the limit's
  // cut, on lines the runs do not take and after the last line; the lines
  // of 300 bytes come as two, so the program has more lines than kLines.
  const std::vector<std::uint64_t> cuts = {3,    4,    5,    60,   61,   200,  495,
                                           496,  497,  707,  708,  1300, 1701, 2050,
                                           2999, 3000, 3001, 3070, 3072, 3073, 5000};
  for (const char* limit : {"500", "60", "7000"}) {
    SCOPED_TRACE(std::string("limit ") + limit);
    ListedCuts asked(cuts, false);
    const std::map<std::string, std::string> expected = PartsCutBy(asked, limit);
    ListedCuts offering(cuts, true);
    const std::map<std::string, std::string> parts = PartsCutBy(offering, limit);
    ASSERT_GT(expected.size(), 10u);
    EXPECT_GT(offering.runs(), 10);
    EXPECT_EQ(offering.closings(), asked.closings());
    ASSERT_EQ(parts.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
      ASSERT_TRUE(parts.count(name)) << name;
      EXPECT_EQ(BytesMismatch(parts.at(name), bytes), "") << name;
    }
  }
}

}  // namespace
