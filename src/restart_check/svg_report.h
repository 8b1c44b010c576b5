// The restart check's report as a picture: the program's path seen from
// above and each cut as a marker coloured by its worst finding.
#pragma once

#include <string>

#include "restart_check/check_report.h"

// One SVG document: rapids dashed, feed moves solid, arcs as arcs, scaled
// to fit with a millimetre grid; each cut a circle (class "cut", fill green
// for no finding, amber for a warning, red for an error) at its X and Y,
// labelled with the number of the part it starts; and a legend.
std::string SvgReport(const CheckReport& report);

// The colour of a cut's marker: its worst finding.
std::string_view MarkerColour(const CutReport& cut);
