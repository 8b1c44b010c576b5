#include "console/cell_encoding.h"

#include <algorithm>
#include <cctype>

#include "console/cp866.h"

namespace {

constexpr std::size_t kCellValues = 256;

// The codeset names in their plain form (see PlainCodesetName), and the
// name the conversion knows each set by.
struct CodesetName {
  std::string_view plain;
  std::string_view converted;
};
constexpr CodesetName kCyrillicCodesets[] = {
    {"KOI8R", "KOI8-R"},       {"ISO88595", "ISO-8859-5"}, {"CP1251", "CP1251"},
    {"WINDOWS1251", "CP1251"}, {"CP866", "CP866"},         {"IBM866", "CP866"},
    {"866", "CP866"},
};

// Upper case, without the dashes, underscores and dots that spellings of
// one name differ by: "koi8_r" and "KOI8-R" are one name.
std::string PlainCodesetName(std::string_view name) {
  std::string plain;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == '.') continue;
    plain.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return plain;
}

bool HasControlCode(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

CellEncoding MakeUtf8CellEncoding() {
  CellEncoding encoding;
  for (std::size_t cell = 0; cell < kCellValues; ++cell) {
    encoding[cell] = Utf8FromCp866(std::string(1, static_cast<char>(cell)));
  }
  return encoding;
}

}  // namespace

const CellEncoding& Utf8CellEncoding() {
  static const CellEncoding encoding = MakeUtf8CellEncoding();
  return encoding;
}

std::optional<std::string> EightBitCyrillicCodeset(std::string_view codesetName) {
  const std::string plain = PlainCodesetName(codesetName);
  for (const CodesetName& codeset : kCyrillicCodesets) {
    if (codeset.plain == plain) return std::string(codeset.converted);
  }
  return std::nullopt;
}

CellEncoding ConvertedCellEncoding(const GlyphConversion& convert) {
  const CellEncoding& utf8 = Utf8CellEncoding();
  CellEncoding encoding;
  for (std::size_t cell = 0; cell < kCellValues; ++cell) {
    const std::optional<std::string> converted = convert(utf8[cell]);
    encoding[cell] =
        converted && !converted->empty() && !HasControlCode(*converted) ? *converted : "?";
  }
  return encoding;
}

void AppendEncodedCells(std::string& out, std::string_view cells, const CellEncoding& encoding) {
  for (const char cell : cells) out += encoding[static_cast<unsigned char>(cell)];
}
