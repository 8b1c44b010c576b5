// The character set in which the terminal shows text, as the bytes of the
// screen's cells are to be written to it (terminal_codeset_posix.cpp).
#pragma once

#include "console/cell_encoding.h"

namespace terminal {

// The cells in the character set of the locale (LC_ALL, LC_CTYPE, LANG):
// KOI8-R, ISO-8859-5, CP1251 or CP866 for a locale of one of those sets,
// UTF-8 for every other locale, the C locale included, and when the locale
// cannot be had (CellEncodingForCodeset). The program's own locale is "C"
// again when this returns, so nothing else the run does can depend on it.
CellEncoding CellEncodingOfTerminal();

}  // namespace terminal
