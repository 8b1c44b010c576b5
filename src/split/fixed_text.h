// A Text of a bounded length held in place, for the texts the run rebuilds
// often (the N word of every line written, the axis values): setting one is
// a plain copy of its bytes, with no room to find and no length to check
// against the largest Text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

template <std::size_t Capacity>
class FixedText {
 public:
  // Implicit, like the conversions of a Text, so that it stands where one does.
  FixedText() = default;
  FixedText(const char* text) { Assign(text); }
  FixedText(std::string_view text) { Assign(text); }
  FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  FixedText& operator=(const char* text) { return *this = std::string_view(text); }

  // Holds the bytes of `text`. The run never gives more than Capacity bytes;
  // should it, only the first Capacity bytes would be kept.
  void Assign(std::string_view text) {
    length_ = std::min(text.size(), Capacity);
    std::copy_n(text.data(), length_, bytes_.data());
  }

  // Adds the bytes of `text` at the end, as far as there is room.
  void Append(std::string_view text) {
    const std::size_t added = std::min(text.size(), Capacity - length_);
    std::copy_n(text.data(), added, bytes_.data() + length_);
    length_ += added;
  }

  // Adds one byte at the end, when there is room.
  void Append(char byte) {
    if (length_ < Capacity) bytes_[length_++] = byte;
  }

  void Clear() { length_ = 0; }

  // The byte at `index`, below size().
  char& operator[](std::size_t index) { return bytes_[index]; }
  // The room of the text: Capacity bytes, of which the first size() are it.
  char* data() { return bytes_.data(); }

  std::string_view View() const { return std::string_view(bytes_.data(), length_); }
  operator std::string_view() const { return View(); }
  bool empty() const { return length_ == 0; }
  std::size_t size() const { return length_; }

  friend bool operator==(const FixedText& text, std::string_view other) {
    return text.View() == other;
  }

 private:
  std::array<char, Capacity> bytes_{};  // set, so that the whole room may be read
  std::size_t length_ = 0;
};
