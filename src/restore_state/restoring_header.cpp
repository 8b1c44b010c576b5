/*
 * Turns a RestoreState into the text of twelve lines, N1 to N12, joining fixed words with the
 * state's values. The two approach heights are worked out first in exact decimals, so a sum that
 * cannot be held ends the call before any line is built.
 */
#include "restore_state/restoring_header.h"

#include <algorithm>

namespace {

// The approach of the fixed header, in each unit: how far above the place
// the rapid ends, and the two feeds down.
struct Approach {
  // Text, because the height is parsed as an exact decimal and the feeds are pasted in unchanged.
  const char* above;
  const char* firstFeed;
  const char* secondFeed;
};

constexpr Approach kMetricApproach = {"20", "200", "100"};
constexpr Approach kInchApproach = {"0.8", "8", "4"};

// Pads to two digits: 1 gives "G01", 71 gives "G71".
std::string Code(char letter, int code) {
  std::string text(1, letter);
  if (code < 10) text += '0';
  return text + std::to_string(code);
}

// The line "N<n>" followed by `words`.
std::string Line(int number, const std::string& words) {
  return "N" + std::to_string(number) + words;
}

}  // namespace

std::string CoordinateText(const gcode::ExactDecimal& value) {
  std::string text = value.Text();
  if (text.find('.') == std::string::npos) text += '.';
  return text;
}

std::optional<std::vector<std::string>> RestoringHeaderLines(const RestoreState& state) {
  const Approach& approach = state.units == 70 ? kInchApproach : kMetricApproach;
  const std::optional<gcode::ExactDecimal> above = gcode::ExactDecimal::FromText(approach.above);
  const std::optional<gcode::ExactDecimal> approachHeight = state.z.Plus(*above);
  if (!approachHeight) return std::nullopt;
  // Capped so that N9 does not feed up from N7's height: with clearance 50, z 5 gives 25, but z 40
  // gives 50, not 60.
  const gcode::ExactDecimal firstDepth = std::min(*approachHeight, state.clearance);

  const std::string spindle =
      (state.speed.empty() ? std::string() : "S" + state.speed) + Code('M', state.spindle);
  // The moves need N1's G90 and G94, so the program's own modes return only in N11 and N12; G91
  // any earlier would turn the places into increments. N8 and N10 run under the G00 and G01 before
  // them.
  std::vector<std::string> lines = {
      Line(1, "G40G80G90G17G94" + Code('G', state.units)),
      Line(2, state.tool.empty() ? std::string() : "T" + state.tool + "M06"),
      Line(3, state.corrector.empty() ? std::string() : "D" + state.corrector),
      Line(4, state.offsetWords),
      Line(5, spindle),
      Line(6, state.coolant == kMistAndFlood ? "M07M08" : Code('M', state.coolant)),
      Line(7, "G00Z" + CoordinateText(state.clearance)),
      Line(8, "X" + CoordinateText(state.x) + "Y" + CoordinateText(state.y)),
      Line(9, "G01Z" + CoordinateText(firstDepth) + "F" + approach.firstFeed),
      Line(10, "Z" + CoordinateText(state.z) + "F" + approach.secondFeed),
      Line(11, Code('G', state.plane) + Code('G', state.feedMode) +
                   (state.feed.empty() ? std::string() : "F" + state.feed)),
      Line(12, Code('G', state.distance) + Code('G', state.motion)),
  };
  return lines;
}
