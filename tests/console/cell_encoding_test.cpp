// The bytes of the cells for a terminal: UTF-8 as before, or an eight-bit
// Cyrillic set chosen by the locale's codeset name.
#include "console/cell_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "console/cp866.h"

namespace {

// The UTF-8 bytes are those the screen has always been drawn with.
TEST(CellEncoding, Utf8IsTheGlyphOfEveryCell) {
  const CellEncoding& utf8 = Utf8CellEncoding();
  for (int cell = 0; cell < 256; ++cell) {
    EXPECT_EQ(utf8[cell], Utf8FromCp866(std::string(1, static_cast<char>(cell)))) << cell;
  }
  std::string row;
  AppendEncodedCells(row, "\x84\xa0 A", utf8);
  EXPECT_EQ(row, "\xd0\x94\xd0\xb0 A");
}

TEST(CellEncoding, OnlyTheFourCyrillicCodesetsAreConverted) {
  const struct Row {
    const char* codeset;
    std::optional<std::string> converted;
  } rows[] = {
      {"KOI8-R", "KOI8-R"},
      {"koi8r", "KOI8-R"},
      {"ISO-8859-5", "ISO-8859-5"},
      {"ISO8859-5", "ISO-8859-5"},
      {"iso_8859_5", "ISO-8859-5"},
      {"CP1251", "CP1251"},
      {"WINDOWS-1251", "CP1251"},
      {"CP866", "CP866"},
      {"IBM866", "CP866"},
      // A UTF-8 locale, the C locale's ASCII, and every other set keep UTF-8.
      {"UTF-8", std::nullopt},
      {"utf8", std::nullopt},
      {"ANSI_X3.4-1968", std::nullopt},
      {"ISO-8859-1", std::nullopt},
      {"KOI8-U", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EightBitCyrillicCodeset(row.codeset), row.converted) << row.codeset;
    if (!row.converted) {
      EXPECT_EQ(CellEncodingForCodeset(row.codeset), Utf8CellEncoding()) << row.codeset;
    }
  }
}

// Worked out by hand from the sets' tables. Code page 866: А 0x80, я 0xEF,
// Ё 0xF0, ═ 0xCD, ░ 0xB0, and ☺ 0x01, the glyph of a control code.
TEST(CellEncoding, TheCellsInEachCyrillicSet) {
  const struct Row {
    const char* codeset;
    std::string capitalA, smallYa, capitalYo, doubleLine, lightShade;
  } rows[] = {
      // KOI8-R's ═ is 0xA0; its ░ lies at 0x90, among the C1 control codes.
      {"KOI8-R", "\xe1", "\xd1", "\xb3", "\xa0", "?"},
      {"ISO-8859-5", "\xb0", "\xef", "\xa1", "?", "?"},
      {"CP1251", "\xc0", "\xff", "\xa8", "?", "?"},
      {"IBM866", "\x80", "\xef", "\xf0", "\xcd", "\xb0"},
  };
  for (const Row& row : rows) {
    const CellEncoding cells = CellEncodingForCodeset(row.codeset);
    EXPECT_EQ(cells[0x80], row.capitalA) << row.codeset;
    EXPECT_EQ(cells[0xEF], row.smallYa) << row.codeset;
    EXPECT_EQ(cells[0xF0], row.capitalYo) << row.codeset;
    EXPECT_EQ(cells[0xCD], row.doubleLine) << row.codeset;
    EXPECT_EQ(cells[0xB0], row.lightShade) << row.codeset;
    EXPECT_EQ(cells[0x01], "?") << row.codeset;
    EXPECT_EQ(cells[0x7F], "?") << row.codeset;
    EXPECT_EQ(cells['N'], "N") << row.codeset;
    EXPECT_EQ(cells[0x00], " ") << row.codeset;
  }
}

// The glyph `utf8` in `conversion`'s set, one byte; nullopt when the set
// has no such character.
std::optional<unsigned char> IconvByte(iconv_t conversion, const std::string& utf8) {
  iconv(conversion, nullptr, nullptr, nullptr, nullptr);
  std::string in = utf8;
  char out[8];
  char* inBytes = in.data();
  char* outBytes = out;
  std::size_t inLeft = in.size();
  std::size_t outLeft = sizeof out;
  if (iconv(conversion, &inBytes, &inLeft, &outBytes, &outLeft) != 0 || outBytes - out != 1) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(out[0]);
}

// Every cell of every set against the system's own conversion: the same
// byte, or "?" where the set has no such glyph or puts it among the control
// codes (below 0x20, 0x7F, and 0x80 to 0x9F outside code page 866). The
// cells of the control codes themselves are "?" in every set.
TEST(CellEncoding, EveryCellIsTheSystemsConversionOfItsGlyph) {
  int setsChecked = 0;
  for (const char* codeset : {"KOI8-R", "ISO-8859-5", "CP1251", "CP866"}) {
    // A system without the conversion modules (a cross build's emulator)
    // cannot check.
    const iconv_t conversion = iconv_open(codeset, "UTF-8");
    if (conversion == reinterpret_cast<iconv_t>(-1)) continue;
    ++setsChecked;
    const CellEncoding cells = CellEncodingForCodeset(codeset);
    for (int cell = 0x20; cell < 256; ++cell) {
      if (cell == 0x7F) continue;
      const std::optional<unsigned char> byte = IconvByte(conversion, Utf8CellEncoding()[cell]);
      const bool control = !byte || *byte < 0x20 || *byte == 0x7F ||
                           (std::string(codeset) != "CP866" && *byte >= 0x80 && *byte <= 0x9F);
      EXPECT_EQ(cells[cell], control ? "?" : std::string(1, static_cast<char>(*byte)))
          << codeset << ", cell " << cell;
    }
    iconv_close(conversion);
  }
  if (setsChecked == 0) GTEST_SKIP() << "iconv converts into none of the sets here";
}

}  // namespace
