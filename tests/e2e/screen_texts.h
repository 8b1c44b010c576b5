// The rows of the dialogue as the final screen prints them (from column 1,
// trailing blanks removed), written out from the dialogue's screen table.
#pragma once

#include <string>

#include "e2e_support.h"

// Row 8, from column 5.
inline std::string EditionRow() { return Blanks(4) + "                       версия для NUM-750"; }

// Row 10: the name prompt at column 5 and the typed name right after it.
inline std::string NameRow(const std::string& typed) {
  const std::string row = Blanks(4) + "              Введи Имя файла (*.*) >  " + typed;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Row 12: the count of lines plus one, padded, between its two texts.
inline std::string CountRow(const std::string& shownCount) {
  return Blanks(4) + "              В файле " + " " + shownCount + " " + " строк";
}

// Row 13: the limit prompt at column 5 and the typed limit right after it.
inline std::string LimitRow(const std::string& typed) {
  const std::string row = Blanks(4) + "            Введи MAX кол-во строк в одном файле   " + typed;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Row 12 of the closing screen, from column 30.
inline std::string ClosingRow() { return Blanks(29) + "  Гуляй...       !!!"; }
