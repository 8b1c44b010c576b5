// Block renumbering: every copied line gets a fresh N number in front.
#pragma once

#include <cstdint>
#include <string_view>

#include "split/fixed_text.h"
#include "split/split_state.h"

// The room of the N words a run makes, and the cache that makes most of them
// cheap: block numbers go up by one from line to line, so the word of the
// line before is mostly moved on by one, or kept when the number is the same
// (the first copied line of a part has the header's number 8); every other
// number is converted by NumberToText.
class NumberWords {
 public:
  // "N" and the number text of blockNumber without its sign position; the
  // view stays valid until the next call.
  std::string_view For(Number blockNumber);
  // `word` (the view For gave) behind a block-delete slash: "/N12". The view
  // stays valid until the next call.
  std::string_view BehindBlockDelete(std::string_view word);

 private:
  // The word made by NumberToText, for a number not moved on from the last.
  std::string_view Converted(Number blockNumber);

  FixedText<kMaxNumberWordBytes> word_;
  FixedText<1 + kMaxNumberWordBytes> slashedWord_;
  // The number word_ was made for, when that is a whole number from 1 to
  // 2^24, so that its digits can be moved on by one for the next number; 0
  // otherwise.
  std::int32_t numberOfWord_ = 0;
};

// Reads currentLine, blockNumber and linesCopied; sets blockDelete,
// blockRest and outputLine, whose N word lies in `words`. A block-delete
// slash that begins the line is blockDelete and stays in front. A line (after
// that slash) that begins with its own N word, or with blanks and then it,
// loses the blanks, the N and up to seven digits after it; every other line
// is kept whole: blockRest is what is left. outputLine is the slash, the N
// word ("N" and the number text of blockNumber) and blockRest, except for
// the first two lines of the run (linesCopied below 2), which are written
// unchanged. A line of the single letter N gives an empty blockRest. Raises
// no error.
void RenumberBlock(SplitState& state, NumberWords& words);

// Whether `line` begins with an N word of more than seven digits, whose
// digits after the seventh RenumberBlock keeps, in front of the rest of the
// block and so behind the fresh number: "N12345678G1" is written "N128G1".
bool KeepsDigitsOfOwnNumberWord(std::string_view line);
