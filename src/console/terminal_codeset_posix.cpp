// The terminal's character set on POSIX: the codeset of the user's locale,
// read with newlocale and nl_langinfo_l (setlocale would change the
// program's own locale), and the glyphs converted with iconv.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <string>

#include "console/terminal_codeset.h"

namespace terminal {
namespace {

// The codeset name of the user's locale for characters; empty when the
// locale cannot be had (not installed, say).
std::string LocaleCodeset() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return "";
  const char* codeset = nl_langinfo_l(CODESET, locale);
  std::string name = codeset != nullptr ? codeset : "";
  freelocale(locale);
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
