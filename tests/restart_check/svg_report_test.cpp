#include "restart_check/svg_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// The check of `lines` at the limit 20, with the path kept for a picture.
CheckReport PictureCheckOf(const std::vector<std::string>& lines) {
  CheckFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  WalkSettings settings;
  settings.keepPath = true;
  return CheckOf("PROG.NC", "20", settings);
}

TEST(SvgReportTest, OneMarkerPerCutInTheColourOfItsWorstFinding) {
  // Cuts after lines 17, 25 and 33: none, an error (G91) and a warning (M08).
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  lines[9] = "G01X10.Y0.F100";
  lines[10] = "G02X20.Y0.I5.J0.F100";
  lines[23] = "G91";
  lines[26] = "G90";
  lines[31] = "M08";
  lines[33] = "G01X5.Y5.F100";  // cuts without it
  const CheckReport report = PictureCheckOf(lines);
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

namespace {

PathMove Feed(double fromX, double fromY, double toX, double toY, bool inch = false) {
  PathMove move{PathMove::Kind::kFeed, fromX, fromY, toX, toY};
  move.inch = inch;
  return move;
}

CutReport CutAt(std::size_t part, double x, double y, bool inch = false) {
  CutReport cut;
  cut.afterPart = part;
  cut.afterLine = 17 + 8 * (part - 1);
  cut.x = x;
  cut.y = y;
  cut.inch = inch;
  return cut;
}

// The numbers of the document, as written.
std::vector<std::string> NumbersOf(const std::string& svg) {
  std::vector<std::string> numbers;
  const std::regex number(R"(-?[0-9]+\.[0-9]+)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), number); it != std::sregex_iterator();
       ++it) {
    numbers.push_back((*it)[0]);
  }
  return numbers;
}

TEST(SvgReportTest, APictureIsDrawnInTheUnitsOfItsProgram) {
  const struct {
    std::string name;
    std::vector<PathMove> path;
    std::vector<CutReport> cuts;
    std::string grid;   // the legend's row
    std::string drawn;  // a line of the path as drawn
  } cases[] = {
      // In inches throughout: an inch grid, an inch the drawing's unit.
      {"G70",
       {Feed(0, 0, 2, 0, true)},
       {CutAt(1, 2, 0, true)},
       ">grid 0.10 in (G70, inches)<",
       R"(x1="40.00" y1="40.00" x2="840.00" y2="40.00")"},
      {"G71",
       {Feed(0, 0, 50.8, 0)},
       {CutAt(1, 50.8, 0)},
       ">grid 5.00 mm<",
       R"(x1="40.00" y1="40.00" x2="840.00" y2="40.00")"},
      // Both: the inches become millimetres, 25.4 to the inch.
      {"G71 then G70",
       {Feed(0, 0, 25.4, 0), Feed(1, 0, 2, 0, true)},
       {CutAt(1, 2, 0, true)},
       ">grid 5.00 mm<",
       R"(x1="440.00" y1="40.00" x2="840.00" y2="40.00")"},
  };
  for (const auto& row : cases) {
    CheckReport report;
    report.path = row.path;
    report.cuts = row.cuts;
    const std::string svg = SvgReport(report);
    EXPECT_NE(svg.find(row.grid), std::string::npos) << row.name << "\n" << svg;
    EXPECT_NE(svg.find(row.drawn), std::string::npos) << row.name << "\n" << svg;
  }
}

TEST(SvgReportTest, NoMoveIsDrawnFromAPlaceTheProgramHasNotGiven) {
  // The first lines move in Z, then in X alone, then in Y under G91: the
  // tool's place is known only after line 19. The first cut (after line
  // 17) is at no known place.
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00Z5.", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  for (std::size_t i = 5; i < 17; ++i) lines[i] = "G00Z5.";
  lines[16] = "G00X7.";
  lines[17] = "G91G00Y1.";
  lines[18] = "G90G00Y3.";
  lines[19] = "G01X10.Y3.F100";
  const CheckReport report = PictureCheckOf(lines);
  ASSERT_EQ(report.cuts.size(), 3u);
  EXPECT_FALSE(report.cuts[0].placeKnown);
  EXPECT_TRUE(report.cuts[1].placeKnown);
  ASSERT_FALSE(report.path.empty());
  EXPECT_EQ(report.path[0].fromX, 7);
  EXPECT_EQ(report.path[0].fromY, 3);
  EXPECT_EQ(report.path[0].toX, 10);
  const std::string svg = SvgReport(report);
  std::size_t markers = 0;
  for (std::size_t at = 0; (at = svg.find("<circle class=\"cut\"", at)) != std::string::npos;
       ++at) {
    ++markers;
  }
  EXPECT_EQ(markers, 2u);
  EXPECT_NE(svg.find(">cuts at no known place, not drawn:<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">before part 2<"), std::string::npos) << svg;
}

TEST(SvgReportTest, LabelsOfCutsAtOnePlaceDoNotOverlap) {
  CheckReport report;
  report.path = {Feed(0, 0, 10, 10)};
  for (std::size_t part = 1; part <= 12; ++part) report.cuts.push_back(CutAt(part, 5, 5));
  const std::string svg = SvgReport(report);
  const std::regex label(R"re(<text class="label" x="([-0-9.]+)" y="([-0-9.]+)">)re");
  std::vector<std::pair<double, double>> places;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label); it != std::sregex_iterator();
       ++it) {
    places.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  ASSERT_EQ(places.size(), 12u);
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      // A label is at most 16 pixels wide and 14 high.
      const bool apart = std::abs(places[i].first - places[j].first) >= 16 ||
                         std::abs(places[i].second - places[j].second) >= 14;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_NE(svg.find("<line class=\"leader\""), std::string::npos);
}

TEST(SvgReportTest, CoordinatesBeyondTheBoundAreDrawnAtIt) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string name;
    std::vector<PathMove> path;
    std::vector<CutReport> cuts;
    std::string grid;
    bool bounded;
  } cases[] = {
      {"a line of 250 digits",
       {Feed(0, 0, 1e250, 0)},
       {CutAt(1, 1e250, 0)},
       ">grid 50000.00 mm<",
       true},
      {"both ways", {Feed(-1e30, -1e30, 1e30, 1e30)}, {}, ">grid 100000.00 mm<", true},
      {"an infinity and no number",
       {Feed(0, 0, inf, std::nan("")), Feed(-inf, 0, 0, 0)},
       {},
       ">grid 100000.00 mm<",
       true},
      {"at the bound", {Feed(-1e6, 0, 1e6, 0)}, {}, ">grid 100000.00 mm<", false},
      {"an inch beyond it",
       {Feed(0, 0, 1e6, 0, true), Feed(0, 0, 1, 0)},
       {},
       ">grid 50000.00 mm<",
       true},
      {"a thousandth below zero", {Feed(-0.001, -0.001, 10, 10)}, {}, ">grid 1.00 mm<", false},
  };
  for (const auto& row : cases) {
    CheckReport report;
    report.path = row.path;
    report.cuts = row.cuts;
    const std::string svg = SvgReport(report);
    ElementsOfWellFormed(svg);
    EXPECT_NE(svg.find(row.grid), std::string::npos) << row.name << "\n" << svg;
    EXPECT_EQ(svg.find(">beyond 1000000 mm: drawn at the bound<") != std::string::npos, row.bounded)
        << row.name;
    for (const std::string& number : NumbersOf(svg)) {
      EXPECT_LE(number.size(), 12u) << row.name << ": " << number;
      EXPECT_NE(number, "-0.00") << row.name;
    }
    EXPECT_EQ(svg.find("nan"), std::string::npos) << row.name;
    EXPECT_EQ(svg.find("inf"), std::string::npos) << row.name;
  }
}

}  // namespace
