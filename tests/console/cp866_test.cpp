/*
 * Checks the conversion between code page 866 and UTF-8 in both directions. Bytes other than
 * control codes must survive the round trip, control codes turn into glyphs on their way to UTF-8,
 * and text that is malformed or not in the code page must throw.
 */
#include "console/cp866.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(Cp866, CharactersOfTheTableBothWays) {
  struct Row {
    unsigned char byte;
    const char* utf8;
  };
  const Row rows[] = {
      {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x80, "А"}, {0x8F, "П"}, {0x9F, "Я"},
      {0xA0, "а"}, {0xAF, "п"}, {0xB0, "░"}, {0xB3, "│"}, {0xBA, "║"}, {0xC4, "─"},
      {0xC9, "╔"}, {0xCE, "╬"}, {0xDB, "█"}, {0xDF, "▀"}, {0xE0, "р"}, {0xEF, "я"},
      {0xF0, "Ё"}, {0xF1, "ё"}, {0xF8, "°"}, {0xFC, "№"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Row& r : rows) {
    const std::string byte(1, static_cast<char>(r.byte));
    // The int makes the message show a number; an unsigned char would be printed as a character.
    EXPECT_EQ(Utf8FromCp866(byte), r.utf8) << "byte " << int{r.byte};
    EXPECT_EQ(Cp866FromUtf8(r.utf8), byte) << "byte " << int{r.byte};
  }
}

TEST(Cp866, EveryByteButTheControlCodesComesBackUnchanged) {
  std::string all;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    // 0x7F is left out like the codes below 0x20, because it becomes the glyph ⌂ in UTF-8.
    if (byte != 0x7F) all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(Cp866FromUtf8(Utf8FromCp866(all)), all);
}

TEST(Cp866, ControlCodesShowAsGlyphsAndNeverReachTheTerminal) {
  // The length of 5 is needed for the leading zero byte: from the literal alone the string would
  // end there and be empty.
  EXPECT_EQ(Utf8FromCp866(std::string("\x00\x01\x1a\x1b\x7f", 5)), " ☺→←⌂");
  EXPECT_EQ(Utf8FromCp866("\r\n\t"), "♪◙○");
}

TEST(Cp866, AsciiControlCodesConvertAsTheyAre) { EXPECT_EQ(Cp866FromUtf8("a\r\n"), "a\r\n"); }

TEST(Cp866, WhatCodePage866HasNotIsAFaultOfTheSource) {
  const char* const rows[] = {
      "€",             // not in the code page
      "→",             // the glyph of 0x1A must not turn into Ctrl-Z
      "\xd0",          // truncated
      "\xc0\xaf",      // overlong
      "\xed\xa0\x80",  // a surrogate
      "\x96",          // a continuation byte alone
  };
  for (const char* utf8 : rows) {
    // Only the size is printed, since several of these texts are not valid UTF-8.
    EXPECT_THROW(Cp866FromUtf8(utf8), std::invalid_argument)
        << "utf8 of " << std::string(utf8).size() << " bytes";
  }
}

TEST(Cp866, TheDialogueTextsHaveTheirLengthsInBytes) {
  struct Row {
    const char* utf8;
    std::size_t bytes;
  };
  const Row rows[] = {
      {"                       версия для NUM-750", 41},
      {"              Введи Имя файла (*.*) >  ", 39},
      {"              В файле ", 22},
      {"            Введи MAX кол-во строк в одном файле   ", 51},
      {"..Создан файл  NUM_____.", 24},
      {"  Гуляй...       !!!", 20},
      {" строк", 6},
  };
  // A Cyrillic letter takes two bytes in UTF-8 but one in code page 866: " строк" shrinks from 11
  // bytes to 6.
  for (const Row& r : rows) EXPECT_EQ(Cp866FromUtf8(r.utf8).size(), r.bytes) << r.utf8;
}

// Capitals run from 0x80, so В, the third letter, is 0x82. Small letters run from 0xA0 up to п,
// then from р at 0xE0, which puts я at 0xEF.
TEST(Cp866, ARussianWordGetsItsBytes) {
  EXPECT_EQ(Cp866FromUtf8("Введи Имя"), "\x82\xa2\xa5\xa4\xa8 \x88\xac\xef");
}

}  // namespace
