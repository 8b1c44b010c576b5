// The data of the run's fuzz targets: the typed limit, an LF, and the input
// file's bytes; data without an LF in its first 64 bytes is all input, typed
// with an empty limit. Only the characters 32 to 126 of the limit are typed
// (the others cannot be).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct TypedCase {
  std::string typedLimit;
  std::string input;
};

inline TypedCase TypedCaseFromData(std::string_view data) {
  constexpr std::size_t kLongestLimitField = 64;
  TypedCase typed;
  const std::size_t lf = data.substr(0, kLongestLimitField).find('\n');
  std::string_view limit;
  if (lf == std::string_view::npos) {
    typed.input = std::string(data);
  } else {
    limit = data.substr(0, lf);
    typed.input = std::string(data.substr(lf + 1));
  }
  for (const char c : limit) {
    if (c >= 32 && c <= 126) typed.typedLimit += c;
  }
  return typed;
}
