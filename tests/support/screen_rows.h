// The rows of the screen as the run prints them when standard output is no
// terminal, and as a terminal shows them (from column 1, in UTF-8, trailing
// blanks removed), written out from the dialogue's screen table; and the
// comparison of a whole 25-row screen with the rows expected.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Row 8, the edition line.
std::string EditionRow();
// Row 10: the name prompt at column 5 and the typed name right after it.
std::string NameRow(const std::string& typed);
// Row 12: the count of lines plus one, padded, between its two texts.
std::string CountRow(const std::string& shownCount);
std::string CountRow(long long shownCount);
// Row 13: the limit prompt at column 5 and the typed limit right after it.
std::string LimitRow(const std::string& typed);
// Row 14, from column 23: the part just closed.
std::string AnnounceRow(const std::string& suffix);
// The report row: "Error", the number, " at pgm-ctr:" and the place.
std::string ReportRow(int errorNumber, int place);
// Row 12 of the closing screen, from column 30.
std::string ClosingRow();

// `text` as a regular expression that matches exactly it.
std::string Literally(std::string_view text);

// A row the screen must show: a text exactly (a string converts to that),
// or any text that a regular expression matches.
class ExpectedRow {
 public:
  ExpectedRow(const std::string& text) : pattern_(Literally(text)) {}
  ExpectedRow(const char* text) : ExpectedRow(std::string(text)) {}
  static ExpectedRow Matching(std::string pattern);

  bool Matches(const std::string& row) const;
  const std::string& pattern() const { return pattern_; }

 private:
  ExpectedRow() = default;
  std::string pattern_;
};

// Row 14 for a part whose suffix matches `suffixPattern`.
ExpectedRow AnnounceRowMatching(const std::string& suffixPattern);
// The report row with any place.
ExpectedRow ReportRowAnyPlace(int errorNumber);

// What a screen must show: the listed rows as expected, every other row
// empty, except the unchecked ones.
struct ExpectedScreen {
  std::map<int, ExpectedRow> rows;  // row number (1 to 25): the row
  std::vector<int> unchecked;
};

// The dialogue's screen: the title block (rows 6 and 7 unchecked: the
// title and the release), row 8, and `rows`.
ExpectedScreen DialogueScreen(std::map<int, ExpectedRow> rows);
// The closing screen of a normal end.
ExpectedScreen ClosingScreen();

// Empty when the rows, or the printed screen (25 lines each ended by LF),
// show the screen expected; otherwise what differs, row by row.
std::string ScreenMismatch(const std::vector<std::string>& rows, const ExpectedScreen& expected);
std::string ScreenMismatch(std::string_view printed, const ExpectedScreen& expected);
