#include "console/cell_encoding.h"

#include <cctype>

#include "console/cp866.h"

namespace {

constexpr std::size_t kCellValues = 256;
constexpr std::size_t kUpperHalf = 0x80;  // the first cell of the letters and box drawing

// Each set's byte for the glyph of every code page 866 cell from 0x80 to
// 0xFF, "?" where the set has none, taken from the sets' published tables
// (and checked against the system's iconv by the tests). KOI8-R has its box
// drawing, ░ ▒ ▓, °, · and a few more at 0x80 to 0x9F, where a terminal may
// take a byte for a C1 control code (0x90 begins a device control string),
// so those glyphs are "?" too; the screen's own texts use none of them.
// Code page 866 itself needs no table: every cell is its own byte.
constexpr std::string_view kKoi8rUpperHalf =
    "\xe1\xe2\xf7\xe7\xe4\xe5\xf6\xfa\xe9\xea\xeb\xec\xed\xee\xef\xf0"  // 0x80 А..П
    "\xf2\xf3\xf4\xf5\xe6\xe8\xe3\xfe\xfb\xfd\xff\xf9\xf8\xfc\xe0\xf1"  // 0x90 Р..Я
    "\xc1\xc2\xd7\xc7\xc4\xc5\xd6\xda\xc9\xca\xcb\xcc\xcd\xce\xcf\xd0"  // 0xA0 а..п
    "?????\xb2\xb4\xa7\xa6\xb5\xa1\xa8\xae\xad\xac?"                    // 0xB0 ░..┐
    "??????\xaf\xb0\xab\xa5\xbb\xb8\xb1\xa0\xbe\xb9"                    // 0xC0 └..╧
    "\xba\xb6\xb7\xaa\xa9\xa2\xa4\xbd\xbc???????"                       // 0xD0 ╨..▀
    "\xd2\xd3\xd4\xd5\xc6\xc8\xc3\xde\xdb\xdd\xdf\xd9\xd8\xdc\xc0\xd1"  // 0xE0 р..я
    "\xb3\xa3??????????????";                                           // 0xF0 Ё ё ...
constexpr std::string_view kIso88595UpperHalf =
    "\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf"  // 0x80 А..П
    "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf"  // 0x90 Р..Я
    "\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xdb\xdc\xdd\xde\xdf"  // 0xA0 а..п
    "????????????????"                                                  // 0xB0 ░..┐
    "????????????????"                                                  // 0xC0 └..╧
    "????????????????"                                                  // 0xD0 ╨..▀
    "\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef"  // 0xE0 р..я
    "\xa1\xf1\xa4\xf4\xa7\xf7\xae\xfe????\xf0??\xa0";                   // 0xF0 Ё ё ...
constexpr std::string_view kCp1251UpperHalf =
    "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf"  // 0x80 А..П
    "\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xdb\xdc\xdd\xde\xdf"  // 0x90 Р..Я
    "\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef"  // 0xA0 а..п
    "????????????????"                                                  // 0xB0 ░..┐
    "????????????????"                                                  // 0xC0 └..╧
    "????????????????"                                                  // 0xD0 ╨..▀
    "\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xfb\xfc\xfd\xfe\xff"  // 0xE0 р..я
    "\xa8\xb8\xaa\xba\xaf\xbf\xa1\xa2\xb0?\xb7?\xb9\xa4?\xa0";          // 0xF0 Ё ё ...
static_assert(kKoi8rUpperHalf.size() == kCellValues - kUpperHalf);
static_assert(kIso88595UpperHalf.size() == kCellValues - kUpperHalf);
static_assert(kCp1251UpperHalf.size() == kCellValues - kUpperHalf);

// The sets by the plain form of their names (see PlainCodesetName), each
// with its own name and its upper half (empty for code page 866).
struct CyrillicSet {
  std::string_view plainName;
  std::string_view name;
  std::string_view upperHalf;
};
constexpr CyrillicSet kCyrillicSets[] = {
    {"KOI8R", "KOI8-R", kKoi8rUpperHalf},
    {"ISO88595", "ISO-8859-5", kIso88595UpperHalf},
    {"CP1251", "CP1251", kCp1251UpperHalf},
    {"WINDOWS1251", "CP1251", kCp1251UpperHalf},
    {"CP866", "CP866", {}},
    {"IBM866", "CP866", {}},
    {"866", "CP866", {}},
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

const CyrillicSet* CyrillicSetNamed(std::string_view codesetName) {
  const std::string plain = PlainCodesetName(codesetName);
  for (const CyrillicSet& set : kCyrillicSets) {
    if (set.plainName == plain) return &set;
  }
  return nullptr;
}

CellEncoding MakeUtf8CellEncoding() {
  CellEncoding encoding;
  for (std::size_t cell = 0; cell < kCellValues; ++cell) {
    encoding[cell] = Utf8FromCp866(std::string(1, static_cast<char>(cell)));
  }
  return encoding;
}

// The control codes show their glyphs on the screen (☺ ... ▼, ⌂), which
// no eight-bit set has; an empty cell is a blank.
CellEncoding EightBitCellEncoding(const CyrillicSet& set) {
  CellEncoding encoding;
  encoding[0] = " ";
  for (std::size_t cell = 1; cell < kUpperHalf; ++cell) {
    const bool control = cell < 0x20 || cell == 0x7F;
    encoding[cell] = control ? "?" : std::string(1, static_cast<char>(cell));
  }
  for (std::size_t cell = kUpperHalf; cell < kCellValues; ++cell) {
    encoding[cell] = set.upperHalf.empty() ? std::string(1, static_cast<char>(cell))
                                           : std::string(1, set.upperHalf[cell - kUpperHalf]);
  }
  return encoding;
}

}  // namespace

const CellEncoding& Utf8CellEncoding() {
  static const CellEncoding encoding = MakeUtf8CellEncoding();
  return encoding;
}

std::optional<std::string> EightBitCyrillicCodeset(std::string_view codesetName) {
  const CyrillicSet* set = CyrillicSetNamed(codesetName);
  if (set == nullptr) return std::nullopt;
  return std::string(set->name);
}

CellEncoding CellEncodingForCodeset(std::string_view codesetName) {
  const CyrillicSet* set = CyrillicSetNamed(codesetName);
  if (set == nullptr) return Utf8CellEncoding();
  return EightBitCellEncoding(*set);
}

void AppendEncodedCells(std::string& out, std::string_view cells, const CellEncoding& encoding) {
  for (const char cell : cells) out += encoding[static_cast<unsigned char>(cell)];
}
