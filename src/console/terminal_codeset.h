// The character set in which the terminal shows text, as the bytes of the
// screen's cells are to be written to it (terminal_codeset_posix.cpp).
#pragma once

#include <string_view>

#include "console/cell_encoding.h"

namespace terminal {

// The cells in the character set of the locale (LC_ALL, LC_CTYPE, LANG):
// converted for KOI8-R, ISO-8859-5, CP1251 and CP866, UTF-8 for every other
// locale, the C locale included, and whenever the locale or the conversion
// cannot be had. The program's own locale is "C" again when this returns,
// so nothing else the run does can depend on the locale.
CellEncoding CellEncodingOfTerminal();

// The cells in the named codeset, as for a locale of that codeset.
CellEncoding CellEncodingForCodeset(std::string_view codesetName);

}  // namespace terminal
