// The rows of the screen as the run prints them when standard output is no
// terminal (from column 1, in UTF-8, trailing blanks removed), written out
// from the dialogue's screen table, as patterns for the fault table.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

// A row's text matched exactly.
std::string Literally(const std::string& text);

// Row 8, the edition line.
std::string EditionRow();
// Row 10: the name prompt and the typed name.
std::string NameRow(const std::string& typed);
// Row 12: the count of lines plus one.
std::string CountRow(long long shownCount);
// Row 13: the limit prompt and the typed limit.
std::string LimitRow(const std::string& typed);
// Row 14, from column 23: the part just closed.
std::string AnnounceRow(const std::string& suffix);
// The report row: "Error", the number, " at pgm-ctr:" and the place.
std::string ReportRow(int errorNumber, int place);
// The same with any place.
std::string ReportRowAnyPlace(int errorNumber);
// Row 12 of the closing screen.
std::string ClosingRow();

// What the final screen must show: the listed rows match their patterns,
// every other row is empty, except the unchecked ones.
struct ExpectedScreen {
  std::map<int, std::string> rows;  // row number: pattern
  std::vector<int> unchecked;
};

// The dialogue's screen: the title block (rows 6 and 7 unchecked: the
// title and the release), row 8, and `rows`.
ExpectedScreen DialogueScreen(std::map<int, std::string> rows);
// The closing screen of a normal end.
ExpectedScreen ClosingScreen();

// Empty when `printed` shows the screen; otherwise what differs.
std::string ScreenMismatch(const std::string& printed, const ExpectedScreen& expected);
