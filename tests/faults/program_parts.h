// The regular programs the fault table splits, and the parts the rules give
// for them, worked out from the part sizes, the renumbering, the header and
// the trailer: line i of a program of n lines is "G01X<i>." (no N, no "%",
// no Y or Z), so every header carries the plain program numbers 1, 2, ...,
// lead lines 4 and 5 and the X text of the last line copied before it.
#pragma once

#include <string>
#include <vector>

// The program of `lineCount` lines, each ended by CR LF.
std::string ProgramOfXLines(int lineCount);

// The bytes of every part, the first part first, for a whole-number line
// limit `limit` (the typed limit taken down to a whole number).
std::vector<std::string> PartsOfXLines(int lineCount, long long limit);

// "NUM_____." and the suffix of part `partNumber` (1..999).
std::string PartName(int partNumber);

// True when `written` is `expected` cut after one of its CR LF line ends
// (or empty, or all of it).
bool IsWholeLinePrefix(const std::string& written, const std::string& expected);

// For a run stopped part-way: `written` holds the bytes of every part found
// (part 1 first, without gaps in the numbering). Empty when every part but
// the last is complete and the last holds whole lines of its own, and the
// run did stop before its end; otherwise what is wrong.
std::string StoppedRunMismatch(const std::vector<std::string>& written,
                               const std::vector<std::string>& expected);
