// The terminal's character set on Windows: the console is given the cells'
// glyphs as UTF-16 whatever its code page, so the locale does not matter;
// the cells are UTF-8 wherever bytes are wanted.
#include "console/terminal_codeset.h"

namespace terminal {

CellEncoding CellEncodingOfTerminal() { return Utf8CellEncoding(); }

}  // namespace terminal
