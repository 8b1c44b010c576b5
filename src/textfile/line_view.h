// What a line view handed out by the file layer promises its reader, and how
// a keeper of such views hears that their room is about to be reused.
#pragma once

#include <cstddef>
#include <string_view>

// Every line view is followed in memory by at least this many readable,
// initialized bytes of unspecified value, so that a scanner may load whole
// 64-byte windows past a line's end and mask away the bits beyond it.
inline constexpr std::size_t kLineViewSlack = 64;

// A line as the file layer hands it out: its bytes, with kLineViewSlack
// readable bytes after them. Only code that may read past a line's end takes
// a LineView; a plain view, such as a lead line kept in a Text, does not
// convert to one, so it can never be handed to such code.
class LineView {
 public:
  LineView() = default;  // an empty line in the slack of no buffer: reads nothing
  // `bytes` must be followed in memory by kLineViewSlack readable bytes.
  explicit LineView(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) {}

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view Bytes() const { return std::string_view(data_, size_); }

 private:
  static constexpr char kNoBytes[kLineViewSlack] = {};
  const char* data_ = kNoBytes;
  std::size_t size_ = 0;
};

// A line view, or the end of a file. Two words, not an optional view, so
// that it comes back from a call in registers.
class LineViewOrEnd {
 public:
  LineViewOrEnd() = default;  // the end
  // Every line view lies in a buffer, so its data is never null.
  explicit LineViewOrEnd(LineView line) : data_(line.data()), size_(line.size()) {}

  bool AtEnd() const { return data_ == nullptr; }
  LineView Line() const { return LineView(std::string_view(data_, size_)); }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Told by an input whose views are kept (FileTable::KeepLineViews) right
// before it reuses the room of the views handed out so far: for the next
// block of the file, or for a line gathered into the input's own room rather
// than handed out where it lies. Until then every one of them stays valid.
// The input is in the middle of a read when it tells, so the keeper must
// raise nothing.
class LineViewKeeper {
 public:
  virtual void ViewsDue() noexcept = 0;

 protected:
  ~LineViewKeeper() = default;
};
