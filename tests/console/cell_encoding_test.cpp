// The bytes of the cells for a terminal: UTF-8 as before, or an eight-bit
// Cyrillic set chosen by the locale's codeset name.
#include "console/cell_encoding.h"

#include <gtest/gtest.h>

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
  }
}

// A glyph the set has not, and one that would come out as a control code,
// are written as "?".
TEST(CellEncoding, WhatCannotBeShownIsAQuestionMark) {
  const CellEncoding converted =
      ConvertedCellEncoding([](std::string_view utf8) -> std::optional<std::string> {
        if (utf8 == "\xd0\x94") return std::string("\xe4");      // Д
        if (utf8 == "\xe2\x95\x90") return std::string("\x01");  // ═ as a control code
        if (utf8.size() == 1) return std::string(utf8);
        return std::nullopt;
      });
  EXPECT_EQ(converted[0x84], "\xe4");
  EXPECT_EQ(converted[0xCD], "?");
  EXPECT_EQ(converted[0xA0], "?");
  EXPECT_EQ(converted['A'], "A");
  EXPECT_EQ(converted[0x00], " ");
}

}  // namespace
