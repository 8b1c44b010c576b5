#include "restart_check/svg_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace {

constexpr std::string_view kGreen = "#2e9e44";
constexpr std::string_view kAmber = "#e8a200";
constexpr std::string_view kRed = "#d62828";

// The drawing's size in pixels, the margin around the path, and the room
// on the right for the legend.
constexpr double kDrawing = 800;
constexpr double kMargin = 40;
constexpr double kLegendWidth = 260;

// A number as SVG takes it: fixed notation, two decimals, the C locale's
// point whatever the locale (snprintf would follow it).
std::string Coordinate(double value) {
  const long long hundredths = std::llround(value * 100);
  const long long whole = hundredths / 100;
  const long long fraction = std::llabs(hundredths % 100);
  std::string text = (hundredths < 0 && whole == 0) ? "-" : "";
  text += std::to_string(whole);
  text += '.';
  if (fraction < 10) text += '0';
  text += std::to_string(fraction);
  return text;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Only printable ASCII: a program's own code page is no UTF-8.
        out +=
            (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) ? c : '?';
    }
  }
  return out;
}

// The view: program millimetres to pixels, Y up in the program and down
// on the screen.
struct View {
  double minX, maxY, scale;
  double X(double x) const { return kMargin + (x - minX) * scale; }
  double Y(double y) const { return kMargin + (maxY - y) * scale; }
};

// A grid step of 1, 2 or 5 times a power of ten millimetres, giving at most
// about twenty lines over the larger side.
double GridStep(double extent) {
  double step = 1;
  while (extent / step > 20) {
    const double next2 = step * 2, next5 = step * 5, next10 = step * 10;
    step = extent / next2 <= 20 ? next2 : extent / next5 <= 20 ? next5 : next10;
  }
  return step;
}

// The arc of a move from its start around its centre to its end, as the
// SVG arc command draws it; a full circle is drawn as two halves.
std::string ArcPath(const PathMove& move, const View& view) {
  const double radius =
      std::hypot(move.fromX - move.centreX, move.fromY - move.centreY) * view.scale;
  const bool clockwise = move.kind == PathMove::Kind::kClockwiseArc;
  const double start = std::atan2(move.fromY - move.centreY, move.fromX - move.centreX);
  const double end = std::atan2(move.toY - move.centreY, move.toX - move.centreX);
  double swept = clockwise ? start - end : end - start;
  while (swept <= 0) swept += 2 * std::numbers::pi;
  const std::string r = Coordinate(radius);
  // On the screen, with Y down, the program's clockwise stays clockwise:
  // SVG's sweep flag 1.
  const std::string sweep = clockwise ? "1" : "0";
  std::string d = "M" + Coordinate(view.X(move.fromX)) + "," + Coordinate(view.Y(move.fromY));
  const bool fullCircle = std::hypot(move.toX - move.fromX, move.toY - move.fromY) < 1e-9;
  if (fullCircle) {
    const double oppositeX = 2 * move.centreX - move.fromX;
    const double oppositeY = 2 * move.centreY - move.fromY;
    d += " A" + r + "," + r + " 0 0," + sweep + " " + Coordinate(view.X(oppositeX)) + "," +
         Coordinate(view.Y(oppositeY));
  }
  d += " A" + r + "," + r + " 0 " + (!fullCircle && swept > std::numbers::pi ? "1" : "0") + "," +
       sweep + " " + Coordinate(view.X(move.toX)) + "," + Coordinate(view.Y(move.toY));
  return d;
}

}  // namespace

std::string_view MarkerColour(const CutReport& cut) {
  std::string_view colour = kGreen;
  for (const Finding& finding : cut.findings) {
    if (finding.level == FindingLevel::kError) return kRed;
    if (finding.level == FindingLevel::kWarning) colour = kAmber;
  }
  return colour;
}

std::string SvgReport(const CheckReport& report) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool any = false;
  const auto include = [&](double x, double y) {
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  };
  for (const PathMove& move : report.path) {
    include(move.fromX, move.fromY);
    include(move.toX, move.toY);
  }
  for (const CutReport& cut : report.cuts) include(cut.x, cut.y);
  const double extent = std::max({maxX - minX, maxY - minY, 1.0});
  const View view{minX, maxY, kDrawing / extent};
  const double width = kMargin * 2 + (maxX - minX) * view.scale + kLegendWidth;
  const double height = std::max(kMargin * 2 + (maxY - minY) * view.scale, 220.0);

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(width) + "\" height=\"" +
         Coordinate(height) + "\" viewBox=\"0 0 " + Coordinate(width) + " " + Coordinate(height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>ncsplit --check " + Escaped(report.input) + ", limit " + Escaped(report.limit) +
         "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

  // The grid, at whole multiples of its step.
  const double step = GridStep(extent);
  svg += "<g class=\"grid\" stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
  for (double x = std::ceil(minX / step) * step; x <= maxX + 1e-9; x += step) {
    svg += "<line x1=\"" + Coordinate(view.X(x)) + "\" y1=\"" + Coordinate(view.Y(maxY)) +
           "\" x2=\"" + Coordinate(view.X(x)) + "\" y2=\"" + Coordinate(view.Y(minY)) + "\"/>\n";
  }
  for (double y = std::ceil(minY / step) * step; y <= maxY + 1e-9; y += step) {
    svg += "<line x1=\"" + Coordinate(view.X(minX)) + "\" y1=\"" + Coordinate(view.Y(y)) +
           "\" x2=\"" + Coordinate(view.X(maxX)) + "\" y2=\"" + Coordinate(view.Y(y)) + "\"/>\n";
  }
  svg += "</g>\n";

  // The path: rapids dashed, feed moves and arcs solid.
  svg += "<g class=\"path\" fill=\"none\" stroke-width=\"1.2\">\n";
  for (const PathMove& move : report.path) {
    if (move.kind == PathMove::Kind::kClockwiseArc ||
        move.kind == PathMove::Kind::kCounterClockwiseArc) {
      svg += "<path class=\"arc\" stroke=\"#1f4e9e\" d=\"" + ArcPath(move, view) + "\"/>\n";
      continue;
    }
    const bool rapid = move.kind == PathMove::Kind::kRapid;
    svg += std::string("<line class=\"") + (rapid ? "rapid" : "feed") + "\" stroke=\"" +
           (rapid ? "#888888\" stroke-dasharray=\"4,3" : "#1f4e9e") + "\" x1=\"" +
           Coordinate(view.X(move.fromX)) + "\" y1=\"" + Coordinate(view.Y(move.fromY)) +
           "\" x2=\"" + Coordinate(view.X(move.toX)) + "\" y2=\"" + Coordinate(view.Y(move.toY)) +
           "\"/>\n";
  }
  svg += "</g>\n";

  // The cuts, labelled with the part each starts.
  svg += "<g class=\"cuts\">\n";
  for (const CutReport& cut : report.cuts) {
    const std::string x = Coordinate(view.X(cut.x));
    const std::string y = Coordinate(view.Y(cut.y));
    svg += "<g><title>cut " + std::to_string(cut.afterPart) + " after input line " +
           std::to_string(cut.afterLine) + "</title><circle class=\"cut\" cx=\"" + x + "\" cy=\"" +
           y + "\" r=\"6\" fill=\"" + std::string(MarkerColour(cut)) +
           "\" stroke=\"black\" stroke-width=\"0.8\"/></g>\n";
    svg += "<text x=\"" + Coordinate(view.X(cut.x) + 8) + "\" y=\"" +
           Coordinate(view.Y(cut.y) - 8) + "\">" + std::to_string(cut.afterPart + 1) + "</text>\n";
  }
  svg += "</g>\n";

  // The legend.
  const double left = kMargin * 2 + (maxX - minX) * view.scale;
  const auto row = [&](int index) { return Coordinate(kMargin + 20.0 * index); };
  const auto rowLine = [&](int index) { return Coordinate(kMargin + 20.0 * index - 4); };
  svg += "<g class=\"legend\">\n";
  svg += "<text x=\"" + Coordinate(left) + "\" y=\"" + row(0) + "\" font-weight=\"bold\">" +
         Escaped(report.input) + ", limit " + Escaped(report.limit) + "</text>\n";
  svg += "<line x1=\"" + Coordinate(left) + "\" y1=\"" + rowLine(1) + "\" x2=\"" +
         Coordinate(left + 30) + "\" y2=\"" + rowLine(1) +
         "\" stroke=\"#888888\" stroke-dasharray=\"4,3\"/><text x=\"" + Coordinate(left + 40) +
         "\" y=\"" + row(1) + "\">rapid (G00)</text>\n";
  svg += "<line x1=\"" + Coordinate(left) + "\" y1=\"" + rowLine(2) + "\" x2=\"" +
         Coordinate(left + 30) + "\" y2=\"" + rowLine(2) + "\" stroke=\"#1f4e9e\"/><text x=\"" +
         Coordinate(left + 40) + "\" y=\"" + row(2) + "\">feed move (G01, G02, G03)</text>\n";
  const struct {
    std::string_view colour;
    std::string_view text;
  } markers[] = {{kGreen, "cut, no finding"}, {kAmber, "cut, warning"}, {kRed, "cut, error"}};
  int index = 3;
  for (const auto& marker : markers) {
    svg += "<circle cx=\"" + Coordinate(left + 15) + "\" cy=\"" + rowLine(index) +
           "\" r=\"6\" fill=\"" + std::string(marker.colour) +
           "\" stroke=\"black\" stroke-width=\"0.8\"/><text x=\"" + Coordinate(left + 40) +
           "\" y=\"" + row(index) + "\">" + std::string(marker.text) + "</text>\n";
    ++index;
  }
  svg += "<text x=\"" + Coordinate(left) + "\" y=\"" + row(index++) +
         "\">label: the part a cut starts</text>\n";
  svg += "<text x=\"" + Coordinate(left) + "\" y=\"" + row(index++) + "\">grid " +
         Coordinate(step) + " mm</text>\n";
  if (report.pathShortened) {
    svg += "<text x=\"" + Coordinate(left) + "\" y=\"" + row(index++) +
           "\">path shortened to its first " + std::to_string(kMaxPathMoves) + " moves</text>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}
