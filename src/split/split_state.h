// The record of the splitting run's variables. One SplitState lives for the
// whole run; the routines of split/ read and write it and hand nothing else to
// each other. The texts that change with the input lines (currentLine,
// blockRest, outputLine, axisText) are views of the lines where the file
// layer read them, or texts in fixed room, so that copying a line takes no
// memory and copies its bytes once, into the part.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/extended.h"
#include "numtext/text.h"
#include "split/fixed_text.h"

// Input lines remembered by the pre-scan; the part header reads lines 4 and 5.
inline constexpr std::size_t kLeadLineCount = 6;

// The axes whose last value the run follows, in the order they are searched.
inline constexpr std::size_t kAxisCount = 3;
inline constexpr std::array<char, kAxisCount> axisLetters = {'X', 'Y', 'Z'};

// The longest value text kept for an axis.
inline constexpr std::size_t kMaxAxisValueBytes = 9;
using AxisText = FixedText<kMaxAxisValueBytes>;

// The longest N word the run makes: "N" and a number text without its sign
// position.
inline constexpr std::size_t kMaxNumberWordBytes = 1 + 24;

// The line written for an input line, in the two pieces that go to the part
// one after the other, so that no piece is copied before it is written: the
// N word made for the line (empty for a line written unchanged; behind the
// line's block-delete slash, if any), then the rest (blockRest, or all of
// currentLine). The word lies where RenumberBlock
// made it (split/renumber.h).
struct OutputLine {
  std::string_view numberWord;
  std::string_view rest;
};

// File numbers of the run: the input, and the part being written.
inline constexpr std::int16_t kInputFile = 1;
inline constexpr std::int16_t kPartFile = 2;

// Names of the parts: the base name followed by a three-character suffix.
inline constexpr std::string_view kPartBaseName = "NUM_____.";
inline constexpr std::string_view kFirstPartSuffix = "1--";
inline constexpr std::string_view kSuffixFiller = "---";
inline constexpr std::size_t kSuffixLength = 3;

// The block number of the first copied line in every part after the first;
// the header before it uses N1 to N7.
inline constexpr Number kRestartBlockNumber = 8;
// The block number the run's first line counts as taking: the counter moves
// on at lines 1 and 2 too, which keep their own N words, so that line 3
// takes N1.
inline constexpr Number kFirstLineBlockNumber = -1;
// The largest block number of a part is the floor of the typed limit less
// this.
inline constexpr int kLimitLessMaxBlock = 5;

struct SplitState {
  Text inputFileName;         // the input name typed at the first prompt
  Number inputLineCount = 0;  // lines counted by the pre-scan, only shown on screen
  std::array<Text, kLeadLineCount> leadLines;  // input lines 1 to 6; empty beyond the input's end
  Number maxBlock = 0;  // floor of the typed line limit, minus kLimitLessMaxBlock
  Number blockNumber = kFirstLineBlockNumber;  // number the next renumbered line receives
  Number linesCopied = 0;                      // input lines copied over the whole run, never reset
  Number partNumber = 1;                       // ordinal of the part open for writing
  Text partSuffix{kFirstPartSuffix};           // three-character name suffix of the open part
  Number programNumber = 0;                    // last program number read after a "%"
  std::array<AxisText, kAxisCount> axisText;   // for X, Y, Z the last value text read after it
  // The line being processed, without a copy of its own: a view of the line
  // as the file layer delivered it (valid until the input is read again) or
  // of a lead line.
  std::string_view currentLine;
  std::string_view blockDelete;  // the "/" that begins currentLine, or empty
  std::string_view blockRest;    // what follows the stripped N word: a part of currentLine
  OutputLine outputLine;         // the line written for currentLine
};
