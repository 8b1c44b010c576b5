#include "restart_check/svg_report.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "check_folder.h"

namespace {

// The element names of a document whose tags nest properly, in the order
// they open; fails the test at the first tag that does not close in order.
std::vector<std::string> ElementsOfWellFormed(const std::string& xml) {
  std::vector<std::string> opened;
  std::vector<std::string> stack;
  const std::regex tag(
      R"(<(/?)([A-Za-z?][A-Za-z0-9:-]*)((?:\s+[A-Za-z][A-Za-z0-9:-]*="[^"<]*")*)\s*(/?\??)>)");
  std::size_t expectedFrom = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator();
       ++it) {
    const std::smatch& match = *it;
    // Between tags only text: no stray "<".
    const std::string between =
        xml.substr(expectedFrom, static_cast<std::size_t>(match.position()) - expectedFrom);
    EXPECT_EQ(between.find('<'), std::string::npos) << between;
    expectedFrom = static_cast<std::size_t>(match.position() + match.length());
    const std::string name = match[2];
    if (name == "?xml") continue;
    if (match[1] == "/") {
      if (stack.empty() || stack.back() != name) {
        ADD_FAILURE() << "</" << name << "> closes nothing open";
        return opened;
      }
      stack.pop_back();
      continue;
    }
    opened.push_back(name);
    if (match[4] != "/") stack.push_back(name);
  }
  EXPECT_TRUE(stack.empty()) << "unclosed: " << (stack.empty() ? "" : stack.back());
  EXPECT_EQ(xml.find('<', expectedFrom), std::string::npos);
  return opened;
}

TEST(SvgReportTest, OneMarkerPerCutInTheColourOfItsWorstFinding) {
  // Cuts after lines 17, 25 and 33: none, an error (G91) and a warning (M08).
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  lines[9] = "G01X10.Y0.F100";
  lines[10] = "G02X20.Y0.I5.J0.F100";
  lines[23] = "G91";
  lines[26] = "G90";
  lines[31] = "M08";
  lines[33] = "G01X5.Y5.F100";  // cuts without it
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  WalkSettings settings;
  settings.keepPath = true;
  const CheckReport report = CheckOf("PROG.NC", "20", settings);
  ASSERT_EQ(report.cuts.size(), 3u);
  const std::string svg = SvgReport(report);

  const std::vector<std::string> elements = ElementsOfWellFormed(svg);
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements.front(), "svg");

  const std::regex marker(
      R"re(<circle class="cut" cx="[-0-9.]+" cy="[-0-9.]+" r="6" fill="(#[0-9a-f]{6})")re");
  std::vector<std::string> colours;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), marker); it != std::sregex_iterator();
       ++it) {
    colours.push_back((*it)[1]);
  }
  EXPECT_EQ(colours, (std::vector<std::string>{"#2e9e44", "#d62828", "#e8a200"})) << svg;
  // The parts the cuts start, as labels; the arc as an arc, the rapids dashed.
  for (const std::string label : {">2</text>", ">3</text>", ">4</text>"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
  EXPECT_NE(svg.find(R"(<path class="arc")"), std::string::npos);
  EXPECT_NE(svg.find(" A"), std::string::npos);
  EXPECT_NE(svg.find(R"(<line class="rapid" stroke="#888888" stroke-dasharray="4,3")"),
            std::string::npos);
  EXPECT_NE(svg.find(R"(<line class="feed")"), std::string::npos);
}

TEST(SvgReportTest, NamesAreEscaped) {
  CheckReport report;
  report.input = "A<&\">.NC";
  report.limit = "20";
  const std::string svg = SvgReport(report);
  ElementsOfWellFormed(svg);
  EXPECT_NE(svg.find("A&lt;&amp;&quot;&gt;.NC"), std::string::npos);
}

}  // namespace
