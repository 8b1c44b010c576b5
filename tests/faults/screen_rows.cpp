/*
 * Builds regular expressions for single screen rows, gathers them by row number into an
 * ExpectedScreen, and compares a printed screen with it. Fixed text and typed input go through
 * Literally, so that a dot or a star in them matches only itself. ScreenMismatch splits the output
 * at line feeds, insists on the full row count and then matches row by row, collecting the
 * differences into one message.
 */
#include "screen_rows.h"

#include <algorithm>

namespace {

constexpr int kScreenRows = 25;

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

std::string TrimmedEnd(std::string text) {
  // For text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::string Literally(const std::string& text) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string pattern;
  for (const char c : text) {
    if (special.find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

std::string EditionRow() { return Literally(Blanks(4) + "                       версия для NUM-750"); }

std::string NameRow(const std::string& typed) {
  // With nothing typed the prompt's own trailing blanks go too, as in the printed row.
  return Literally(TrimmedEnd(Blanks(4) + "              Введи Имя файла (*.*) >  " + typed));
}

std::string CountRow(long long shownCount) {
  return Literally(Blanks(4) + "              В файле " + " " + std::to_string(shownCount) + " " + " строк");
}

std::string LimitRow(const std::string& typed) {
  return Literally(TrimmedEnd(Blanks(4) + "            Введи MAX кол-во строк в одном файле   " + typed));
}

// The suffix is added unescaped, so a caller may pass a pattern; a plain one such as "2--" matches
// itself.
std::string AnnounceRow(const std::string& suffix) {
  return Literally(Blanks(22) + "..Создан файл  NUM_____.") + suffix;
}

std::string ReportRow(int errorNumber, int place) {
  return "Error " + std::to_string(errorNumber) + "  at pgm-ctr: " + std::to_string(place);
}

std::string ReportRowAnyPlace(int errorNumber) {
  return "Error " + std::to_string(errorNumber) + "  at pgm-ctr: [0-9]+";
}

std::string ClosingRow() { return Literally(Blanks(29) + "  Гуляй...       !!!"); }

ExpectedScreen DialogueScreen(std::map<int, std::string> rows) {
  // emplace keeps a row 8 the caller has already given.
  rows.emplace(8, EditionRow());
  return {std::move(rows), {6, 7}};
}

ExpectedScreen ClosingScreen() { return {{{12, ClosingRow()}}, {}}; }

std::string ScreenMismatch(const std::string& printed, const ExpectedScreen& expected) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < printed.size();) {
    const std::size_t end = printed.find('\n', start);
    // The last row needs its line feed as well; an unfinished row is reported before rows are
    // counted.
    if (end == std::string::npos) return "the screen does not end with a line end";
    lines.push_back(printed.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() != kScreenRows) return "the screen has " + std::to_string(lines.size()) + " rows, not 25";
  std::string mismatch;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (std::find(expected.unchecked.begin(), expected.unchecked.end(), row) != expected.unchecked.end()) continue;
    const auto found = expected.rows.find(row);
    // A row without an entry gets the empty pattern, which regex_match accepts only for an empty
    // line, so stray text is caught.
    const std::string pattern = found == expected.rows.end() ? "" : found->second;
    if (!std::regex_match(lines[row - 1], std::regex(pattern))) {
      mismatch += "row " + std::to_string(row) + " is \"" + lines[row - 1] + "\", expected /" + pattern + "/\n";
    }
  }
  return mismatch;
}
