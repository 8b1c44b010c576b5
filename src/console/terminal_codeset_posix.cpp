// The terminal's character set on POSIX: the codeset of the user's locale,
// read with setlocale and nl_langinfo, and the glyphs converted with iconv.
#include <iconv.h>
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

// One glyph through the conversion: nullopt when the set has no such
// character, or only something like it.
std::optional<std::string> Convert(iconv_t conversion, std::string_view utf8) {
  iconv(conversion, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  std::string in(utf8);
  char out[16];
  char* inBytes = in.data();
  std::size_t inLeft = in.size();
  char* outBytes = out;
  std::size_t outLeft = sizeof out;
  const std::size_t inexact = iconv(conversion, &inBytes, &inLeft, &outBytes, &outLeft);
  if (inexact != 0 || inLeft != 0) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(outBytes - out));
}

}  // namespace

CellEncoding CellEncodingForCodeset(std::string_view codesetName) {
  const std::optional<std::string> codeset = EightBitCyrillicCodeset(codesetName);
  if (!codeset) return Utf8CellEncoding();
  const iconv_t conversion = iconv_open(codeset->c_str(), "UTF-8");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return Utf8CellEncoding();
  CellEncoding encoding = ConvertedCellEncoding(
      [conversion](std::string_view utf8) { return Convert(conversion, utf8); });
  iconv_close(conversion);
  return encoding;
}

CellEncoding CellEncodingOfTerminal() { return CellEncodingForCodeset(LocaleCodeset()); }

}  // namespace terminal
