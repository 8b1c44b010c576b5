#include "numtext/text.h"

Text JoinText(std::initializer_list<std::string_view> pieces, FailPlace where) {
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  // Checked before anything is built, so a join that fails takes no memory.
  if (length > kMaxTextLength) RaiseRunTimeError(error::kStringTooLong, where);

  Text joined;
  joined.reserve(length);
  for (std::string_view piece : pieces) joined.append(piece);
  return joined;
}
