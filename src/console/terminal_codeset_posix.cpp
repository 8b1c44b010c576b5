// The terminal's character set on POSIX: the codeset of the user's locale,
// read with setlocale and nl_langinfo.
#include <langinfo.h>
#include <locale.h>

#include <string>

#include "console/terminal_codeset.h"

namespace terminal {
namespace {

// The codeset name of the user's locale for characters; empty when the
// locale cannot be had (not installed, say). The program's own locale is
// that locale only for the moment of asking, and "C" again afterwards.
// (newlocale would leave it alone, but with LOCPATH set it loses memory.)
std::string LocaleCodeset() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string programs = current != nullptr ? current : "C";
  std::string name;
  if (setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr) name = codeset;
  }
  setlocale(LC_CTYPE, programs.c_str());
  return name;
}

}  // namespace

CellEncoding CellEncodingOfTerminal() { return CellEncodingForCodeset(LocaleCodeset()); }

}  // namespace terminal
