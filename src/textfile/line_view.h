// What a line view handed out by the file layer promises its reader.
#pragma once

#include <cstddef>
#include <string_view>

// Every line view is followed in memory by at least this many readable,
// initialized bytes of unspecified value, so that a scanner may load whole
// 16-byte chunks past a line's end and mask away the bits beyond it.
inline constexpr std::size_t kLineViewSlack = 64;

// A line view, or the end of a file. Two words, not an optional view, so
// that it comes back from a call in registers: a view returned through
// memory is stored in two halves and read back whole, which stalls the copy
// loop on every line.
class LineViewOrEnd {
 public:
  LineViewOrEnd() = default;  // the end
  // Every line view lies in a buffer, so its data is never null.
  explicit LineViewOrEnd(std::string_view line) : data_(line.data()), size_(line.size()) {}

  bool AtEnd() const { return data_ == nullptr; }
  std::string_view Line() const { return std::string_view(data_, size_); }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};
