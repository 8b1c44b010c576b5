/*
 * Builds the expected rows of the screen and compares a whole screen with them. An ExpectedRow
 * always holds a regular expression: plain text is escaped by Literally on the way in, while
 * Matching takes a pattern as it is. DialogueScreen and ClosingScreen collect such rows by number,
 * and ScreenMismatch turns the differences into a text, empty when there are none.
 */
#include "support/screen_rows.h"

#include <algorithm>
#include <regex>

#include "support/text_lines.h"

namespace {

constexpr int kScreenRows = 25;

std::string TrimmedEnd(std::string text) {
  // For a text of blanks only, find_last_not_of gives npos; adding 1 wraps to 0 and everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::string EditionRow() { return Blanks(4) + "                       версия для NUM-750"; }

std::string NameRow(const std::string& typed) {
  // With nothing typed the prompt itself ends in blanks, which the shown row does not have.
  return TrimmedEnd(Blanks(4) + "              Введи Имя файла (*.*) >  " + typed);
}

// Takes the count as already padded by the caller. The overload for numbers adds no padding: 7
// stands between two blanks on either side.
std::string CountRow(const std::string& shownCount) {
  return Blanks(4) + "              В файле " + " " + shownCount + " " + " строк";
}

std::string CountRow(long long shownCount) { return CountRow(std::to_string(shownCount)); }

std::string LimitRow(const std::string& typed) {
  return TrimmedEnd(Blanks(4) + "            Введи MAX кол-во строк в одном файле   " + typed);
}

std::string AnnounceRow(const std::string& suffix) {
  return Blanks(22) + "..Создан файл  NUM_____." + suffix;
}

std::string ReportRow(int errorNumber, int place) {
  return "Error " + std::to_string(errorNumber) + "  at pgm-ctr: " + std::to_string(place);
}

std::string ClosingRow() { return Blanks(29) + "  Гуляй...       !!!"; }

// Puts a backslash before each character special in a regular expression: "*.*" becomes "\*\.\*".
// Other bytes, those of UTF-8 letters included, pass unchanged.
std::string Literally(std::string_view text) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string pattern;
  for (const char c : text) {
    if (special.find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// The pattern skips Literally, so fixed text in it must be escaped by the caller.
ExpectedRow ExpectedRow::Matching(std::string pattern) {
  ExpectedRow row;
  row.pattern_ = std::move(pattern);
  return row;
}

bool ExpectedRow::Matches(const std::string& row) const {
  // regex_match must cover the whole row, so extra text before or after the pattern is a mismatch.
  return std::regex_match(row, std::regex(pattern_));
}

ExpectedRow AnnounceRowMatching(const std::string& suffixPattern) {
  return ExpectedRow::Matching(Literally(AnnounceRow("")) + suffixPattern);
}

ExpectedRow ReportRowAnyPlace(int errorNumber) {
  return ExpectedRow::Matching("Error " + std::to_string(errorNumber) + "  at pgm-ctr: [0-9]+");
}

ExpectedScreen DialogueScreen(std::map<int, ExpectedRow> rows) {
  // emplace does not replace an existing entry: a row 8 passed by the caller takes precedence over
  // the edition line.
  rows.emplace(8, EditionRow());
  return {std::move(rows), {6, 7}};
}

// Nothing is unchecked here, so the 24 other rows must be empty.
ExpectedScreen ClosingScreen() { return {{{12, ClosingRow()}}, {}}; }

std::string ScreenMismatch(const std::vector<std::string>& rows, const ExpectedScreen& expected) {
  if (rows.size() != kScreenRows) {
    return "the screen has " + std::to_string(rows.size()) + " rows, not 25";
  }
  // Stands in for rows that are not listed; its empty pattern matches only an empty row.
  const ExpectedRow emptyRow("");
  std::string mismatch;
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::vector<int>& unchecked = expected.unchecked;
    // Comes before the lookup, so an unchecked row is skipped even if it is also listed.
    if (std::find(unchecked.begin(), unchecked.end(), row) != unchecked.end()) continue;
    const auto found = expected.rows.find(row);
    const ExpectedRow& wanted = found == expected.rows.end() ? emptyRow : found->second;
    // Rows are numbered from 1, the vector from 0.
    const std::string& shown = rows[static_cast<std::size_t>(row) - 1];
    if (!wanted.Matches(shown)) {
      mismatch += "row " + std::to_string(row) + " is \"" + shown + "\", expected /" +
                  wanted.pattern() + "/\n";
    }
  }
  return mismatch;
}

std::string ScreenMismatch(std::string_view printed, const ExpectedScreen& expected) {
  // Lines gives the same result with or without a final LF, so a missing one has to be found here.
  // Empty output passes on and is reported as having 0 rows.
  if (!printed.empty() && printed.back() != '\n') return "the screen does not end with a line end";
  return ScreenMismatch(Lines(printed), expected);
}
