#include "restart_check/svg_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "restart_check/label_placement.h"

namespace {

constexpr std::string_view kGreen = "#2e9e44";
constexpr std::string_view kAmber = "#e8a200";
constexpr std::string_view kRed = "#d62828";

// The drawing's size in pixels, the margin around the path, and the room
// on the right for the legend.
constexpr double kDrawing = 800;
constexpr double kMargin = 40;
constexpr double kLegendWidth = 340;

// The picture's coordinates lie within this bound, in its unit: a program's
// coordinates beyond it (a typing error, or a number of 255 digits) are
// drawn at the bound, and the legend says so. Within it every number the
// picture writes has at most a dozen digits.
constexpr double kLargestCoordinate = 1e6;

constexpr double kMillimetresPerInch = 25.4;

// A number as SVG takes it: fixed notation, two decimals, the point whatever
// the locale. to_chars gives the decimal of the double's exact value
// rounded once, the same on every platform; -0.00 is written 0.00.
std::string Coordinate(double value) {
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  std::string_view number(text, static_cast<std::size_t>(written.ptr - text));
  if (number.find_first_not_of("-0.") == std::string_view::npos) number = "0.00";
  return std::string(number);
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

// The view: the picture's millimetres or inches to pixels, Y up in the
// program and down on the screen.
struct View {
  double minX, maxY, scale;
  double X(double x) const { return kMargin + (x - minX) * scale; }
  double Y(double y) const { return kMargin + (maxY - y) * scale; }
};

// The grid steps, 1, 2 or 5 times a power of ten, each the double nearest
// its decimal; the bound of the coordinates keeps an extent within 2000000,
// and the picture's two decimals end them below.
constexpr double kGridSteps[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,   2,   5,   10,  20,  50, 100,
                                 200,  500,  1e3,  2e3, 5e3, 1e4, 2e4, 5e4, 1e5, 2e5, 5e5, 1e6};

// The finest grid step that gives at most twenty lines over `extent`.
double GridStep(double extent) {
  for (const double step : kGridSteps) {
    if (extent / step <= 20) return step;
  }
  return kGridSteps[std::size(kGridSteps) - 1];
}

// The arc of a move from its start around its centre to its end, as the
// SVG arc command draws it; a full circle is drawn as two halves.
// Only the four operations and the square root, which IEEE arithmetic
// rounds alike everywhere, so that the picture is the same on every platform.
std::string ArcPath(const PathMove& move, const View& view) {
  const double startX = move.fromX - move.centreX, startY = move.fromY - move.centreY;
  const double endX = move.toX - move.centreX, endY = move.toY - move.centreY;
  const double radius = std::sqrt(startX * startX + startY * startY) * view.scale;
  const bool clockwise = move.kind == PathMove::Kind::kClockwiseArc;
  // The arc sweeps more than half a turn when its end lies on the far side
  // of the line through the centre and its start, or right behind it.
  const double cross = startX * endY - startY * endX;
  const double turn = clockwise ? -cross : cross;
  const bool large = turn < 0 || (turn == 0 && startX * endX + startY * endY > 0);
  const std::string r = Coordinate(radius);
  // On the screen, with Y down, the program's clockwise stays clockwise:
  // SVG's sweep flag 1.
  const std::string sweep = clockwise ? "1" : "0";
  std::string d = "M" + Coordinate(view.X(move.fromX)) + "," + Coordinate(view.Y(move.fromY));
  const double chordX = move.toX - move.fromX, chordY = move.toY - move.fromY;
  const bool fullCircle = chordX * chordX + chordY * chordY < 1e-18;
  if (fullCircle) {
    const double oppositeX = 2 * move.centreX - move.fromX;
    const double oppositeY = 2 * move.centreY - move.fromY;
    d += " A" + r + "," + r + " 0 0," + sweep + " " + Coordinate(view.X(oppositeX)) + "," +
         Coordinate(view.Y(oppositeY));
  }
  d += " A" + r + "," + r + " 0 " + (!fullCircle && large ? "1" : "0") + "," + sweep + " " +
       Coordinate(view.X(move.toX)) + "," + Coordinate(view.Y(move.toY));
  return d;
}

// The moves and cuts as drawn: in the picture's unit, within its bound.
struct Drawing {
  bool inch = false;     // every move and cut in inches: the picture is drawn in inches
  bool bounded = false;  // a coordinate lay beyond kLargestCoordinate
  std::vector<PathMove> moves;
  std::vector<const CutReport*> cuts;  // those whose place is known
  std::vector<std::size_t> unplaced;   // the parts the other cuts start
  std::vector<double> cutX, cutY;

  std::string_view Unit() const { return inch ? "in" : "mm"; }

  // A value of the program, in inches when `inInches`, as drawn.
  double Drawn(double value, bool inInches) {
    if (inInches && !inch) value *= kMillimetresPerInch;
    if (std::isnan(value)) {
      bounded = true;
      return 0;
    }
    if (std::fabs(value) > kLargestCoordinate) {
      bounded = true;
      return std::copysign(kLargestCoordinate, value);
    }
    return value;
  }
};

Drawing DrawingOf(const CheckReport& report) {
  Drawing drawing;
  drawing.inch = !report.path.empty() || !report.cuts.empty();
  for (const PathMove& move : report.path) drawing.inch = drawing.inch && move.inch;
  for (const CutReport& cut : report.cuts) {
    drawing.inch = drawing.inch && (cut.inch || !cut.placeKnown);
  }
  for (PathMove move : report.path) {
    const bool inInches = move.inch;
    for (double* value :
         {&move.fromX, &move.fromY, &move.toX, &move.toY, &move.centreX, &move.centreY}) {
      *value = drawing.Drawn(*value, inInches);
    }
    drawing.moves.push_back(move);
  }
  for (const CutReport& cut : report.cuts) {
    if (!cut.placeKnown) {
      drawing.unplaced.push_back(cut.afterPart + 1);
      continue;
    }
    drawing.cuts.push_back(&cut);
    drawing.cutX.push_back(drawing.Drawn(cut.x, cut.inch));
    drawing.cutY.push_back(drawing.Drawn(cut.y, cut.inch));
  }
  return drawing;
}

// "2, 3 and 5", the first few of them.
std::string PartList(const std::vector<std::size_t>& parts) {
  constexpr std::size_t kShown = 8;
  std::string text;
  for (std::size_t i = 0; i < parts.size() && i < kShown; ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += std::to_string(parts[i]);
  }
  if (parts.size() > kShown) text += ", ...";
  return text;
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
  const Drawing drawing = DrawingOf(report);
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
  for (const PathMove& move : drawing.moves) {
    include(move.fromX, move.fromY);
    include(move.toX, move.toY);
  }
  for (std::size_t i = 0; i < drawing.cuts.size(); ++i) include(drawing.cutX[i], drawing.cutY[i]);
  const double extent = std::max({maxX - minX, maxY - minY, 1.0});
  const View view{minX, maxY, kDrawing / extent};
  const double left = kMargin * 2 + (maxX - minX) * view.scale;

  // The labels of the cuts, beside their markers where there is room.
  std::vector<LabelRequest> requests;
  for (std::size_t i = 0; i < drawing.cuts.size(); ++i) {
    requests.push_back(
        LabelRequest{view.X(drawing.cutX[i]), view.Y(drawing.cutY[i]),
                     LabelWidth(std::to_string(drawing.cuts[i]->afterPart + 1).size())});
  }
  const std::vector<LabelPlace> labels = PlaceLabels(requests, left - kMargin / 2);
  double labelsBottom = 0;
  for (const LabelPlace& label : labels) {
    labelsBottom = std::max(labelsBottom, label.baseline + kLabelDescent);
  }

  const double step = GridStep(extent);
  // The legend, whose rows may reach below the drawing.
  std::string legend;
  const auto row = [&](int index) { return Coordinate(kMargin + 20.0 * index); };
  const auto rowLine = [&](int index) { return Coordinate(kMargin + 20.0 * index - 4); };
  legend += "<g class=\"legend\">\n";
  legend += "<text x=\"" + Coordinate(left) + "\" y=\"" + row(0) + "\" font-weight=\"bold\">" +
            Escaped(report.input) + ", limit " + Escaped(report.limit) + "</text>\n";
  legend += "<line x1=\"" + Coordinate(left) + "\" y1=\"" + rowLine(1) + "\" x2=\"" +
            Coordinate(left + 30) + "\" y2=\"" + rowLine(1) +
            "\" stroke=\"#888888\" stroke-dasharray=\"4,3\"/><text x=\"" + Coordinate(left + 40) +
            "\" y=\"" + row(1) + "\">rapid (G00)</text>\n";
  legend += "<line x1=\"" + Coordinate(left) + "\" y1=\"" + rowLine(2) + "\" x2=\"" +
            Coordinate(left + 30) + "\" y2=\"" + rowLine(2) + "\" stroke=\"#1f4e9e\"/><text x=\"" +
            Coordinate(left + 40) + "\" y=\"" + row(2) + "\">feed move (G01, G02, G03)</text>\n";
  const struct {
    std::string_view colour;
    std::string_view text;
  } markers[] = {{kGreen, "cut, no finding"}, {kAmber, "cut, warning"}, {kRed, "cut, error"}};
  int index = 3;
  for (const auto& marker : markers) {
    legend += "<circle cx=\"" + Coordinate(left + 15) + "\" cy=\"" + rowLine(index) +
              "\" r=\"6\" fill=\"" + std::string(marker.colour) +
              "\" stroke=\"black\" stroke-width=\"0.8\"/><text x=\"" + Coordinate(left + 40) +
              "\" y=\"" + row(index) + "\">" + std::string(marker.text) + "</text>\n";
    ++index;
  }
  const auto legendLine = [&](const std::string& text) {
    legend +=
        "<text x=\"" + Coordinate(left) + "\" y=\"" + row(index++) + "\">" + text + "</text>\n";
  };
  legendLine("label: the part a cut starts");
  const std::string unit(drawing.Unit());
  legendLine("grid " + Coordinate(step) + " " + unit + (drawing.inch ? " (G70, inches)" : ""));
  if (!drawing.unplaced.empty()) {
    legendLine("cuts at no known place, not drawn:");
    legendLine(std::string(drawing.unplaced.size() == 1 ? "before part " : "before parts ") +
               PartList(drawing.unplaced));
  }
  if (drawing.bounded) {
    legendLine("beyond " + std::to_string(static_cast<long>(kLargestCoordinate)) + " " + unit +
               ": drawn at the bound");
  }
  if (report.pathShortened) {
    legendLine("path shortened to its first " + std::to_string(kMaxPathMoves) + " moves");
  }
  const double legendBottom = kMargin + 20.0 * index;

  const double width = left + kLegendWidth;
  const double height = std::max({kMargin * 2 + (maxY - minY) * view.scale,
                                  legendBottom + kMargin / 2, labelsBottom + kMargin / 2});

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(width) + "\" height=\"" +
         Coordinate(height) + "\" viewBox=\"0 0 " + Coordinate(width) + " " + Coordinate(height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>ncsplit --check " + Escaped(report.input) + ", limit " + Escaped(report.limit) +
         "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

  // The grid, at whole multiples of its step.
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
  for (const PathMove& move : drawing.moves) {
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

  // The cuts, labelled with the part each starts; a label away from its
  // marker has a line leading to it.
  svg += "<g class=\"cuts\">\n";
  for (std::size_t i = 0; i < drawing.cuts.size(); ++i) {
    const CutReport& cut = *drawing.cuts[i];
    const std::string x = Coordinate(requests[i].markerX);
    const std::string y = Coordinate(requests[i].markerY);
    svg += "<g><title>cut " + std::to_string(cut.afterPart) + " after input line " +
           std::to_string(cut.afterLine) + "</title><circle class=\"cut\" cx=\"" + x + "\" cy=\"" +
           y + "\" r=\"6\" fill=\"" + std::string(MarkerColour(cut)) +
           "\" stroke=\"black\" stroke-width=\"0.8\"/></g>\n";
    const LabelPlace& label = labels[i];
    if (label.away) {
      svg += "<line class=\"leader\" stroke=\"#888888\" stroke-width=\"0.5\" x1=\"" + x +
             "\" y1=\"" + y + "\" x2=\"" + Coordinate(label.x) + "\" y2=\"" +
             Coordinate(label.baseline - kLabelAscent / 2) + "\"/>\n";
    }
    svg += "<text class=\"label\" x=\"" + Coordinate(label.x) + "\" y=\"" +
           Coordinate(label.baseline) + "\">" + std::to_string(cut.afterPart + 1) + "</text>\n";
  }
  svg += "</g>\n";

  svg += legend;
  svg += "</g>\n</svg>\n";
  return svg;
}
