// The header that opens a part of --restore-state and --from: it puts the
// machine into the state the program had at the cut, so that the part's
// first copied block runs as it ran in the whole program. Its shape is
// fixed, one job a line, whatever the state: a machinist reads every
// header the same way, and a line with nothing to restore stays as its N
// word alone.
//
//   START
//   %<program number>
//   N1G40G80G90G17G94G71      cancels: compensation, cycle; absolute, XY,
//                             per minute, and the program's units (G70/G71)
//   N2T<tool>M06              the tool in the spindle (N2 alone: none known)
//   N3D<corrector>            its corrector (N3 alone: none set)
//   N4<offset words>          the program's datum shift or origin offset
//   N5S<speed>M03             the spindle (M04, M05), with its speed
//   N6M08                     the coolant (M07, M07M08, M09)
//   N7G00Z<clearance>         up to the clearance height
//   N8X<x>Y<y>                over the tool's place
//   N9G01Z<z+20>F200          down to 20 above it (at most the clearance),
//   N10Z<z>F100               and onto it, as the fixed header comes down
//   N11G17G94F<feed>          the program's plane, feed mode and feed
//   N12G90G01                 the program's distance mode and motion mode
//
// The first copied block is N13. Under G70 the approach comes down to 0.8
// inch above the place, at F8 and then F4: the same approach in inches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gcode/exact_decimal.h"

// The coolant of RestoreState when both M07 and M08 are on.
inline constexpr int kMistAndFlood = 78;

// What the header restores: the program's state at the cut, as the walk
// follows it, in the program's units.
struct RestoreState {
  int units = 71;                 // 70 inch, 71 metric
  std::string tool;               // the T value of the tool in the spindle; empty: none known
  std::string corrector;          // the D value in force; empty: none set
  std::string offsetWords;        // the words of the block that set the shift ("G54",
                                  // "G59X10.Y5."); empty: none
  int spindle = 5;                // 3, 4 or 5
  std::string speed;              // the S value; empty: none given
  int coolant = 9;                // 7, 8, 9, or kMistAndFlood for M07 and M08 both
  gcode::ExactDecimal x, y, z;    // the tool's place
  gcode::ExactDecimal clearance;  // the height the tool is clear above
  int plane = 17;                 // 17, 18, 19
  int feedMode = 94;              // 93, 94, 95
  std::string feed;               // the F value; empty: none given
  int distance = 90;              // 90, 91
  int motion = 1;                 // 0 or 1: the motion the next blocks without
                                  // a G word of their own run under
};

// The lines of the header after START and the program-number line, from N1,
// without line ends. Nothing when a number it must write is too large to
// hold (a place near the end of the exact range).
std::optional<std::vector<std::string>> RestoringHeaderLines(const RestoreState& state);

// The number of the first copied block after the header's N1 to N12.
inline constexpr int kRestoredFirstBlock = 13;

// A coordinate as the header writes it: always with a decimal point, which
// a control may need to read it in units rather than in increments ("5.",
// "-0.25").
std::string CoordinateText(const gcode::ExactDecimal& value);
