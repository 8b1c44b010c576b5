// Texts made of lines, as the tests build inputs and read outputs.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a file whose lines are `lines`, each ended by CR LF.
std::string CrLfLines(std::initializer_list<std::string_view> lines);
std::string CrLfLines(const std::vector<std::string>& lines);

// The lines of a text, each without its LF; a final LF ends the last line
// rather than starting an empty one.
std::vector<std::string> Lines(std::string_view text);

// The lines of `text` that end in CR LF, counted; -1 when a line ends
// otherwise (an LF alone, or no line end at the end).
int CountCrLfLines(std::string_view text);

// `count` blanks.
std::string Blanks(std::size_t count);

// Empty when the two are equal; otherwise where they first differ, briefly
// (the files can be tens of megabytes).
std::string BytesMismatch(const std::string& actual, const std::string& expected);
