#include "restart_check/long_line_watch.h"

#include <cstring>

#include "textfile/input_file.h"

void LongLineWatch::EndLine() {
  // A line gives one piece per 255 bytes begun, and a line end right after a
  // full piece goes with that piece; an empty line is one line.
  const std::uint64_t pieces =
      lineLength_ == 0 ? 1 : (lineLength_ + kMaxLineLength - 1) / kMaxLineLength;
  if (lineLength_ > kMaxLineLength) {
    if (longLineCount_ == 0) firstLongLine_ = linesBefore_ + 1;
    ++longLineCount_;
  }
  linesBefore_ += pieces;
  lineLength_ = 0;
}

void LongLineWatch::Finish() {
  if (lineLength_ > 0) EndLine();
}

SystemResult LongLineWatch::Read(FileHandle handle, char* buffer, std::size_t size) {
  const SystemResult result = base_.Read(handle, buffer, size);
  if (result.Failed() || dataEnded_) return result;
  const char* at = buffer;
  const char* end = buffer + result.value;
  if (const void* stop = std::memchr(at, 0x1A, static_cast<std::size_t>(end - at))) {
    end = static_cast<const char*>(stop);
    dataEnded_ = true;
  }
  while (at != end) {
    if (afterLineEnd_) {
      // The LFs right after a CR belong to its line end.
      while (at != end && *at == '\n') ++at;
      if (at == end) break;
      afterLineEnd_ = false;
    }
    const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
    if (cr == nullptr) {
      lineLength_ += static_cast<std::uint64_t>(end - at);
      break;
    }
    lineLength_ += static_cast<std::uint64_t>(static_cast<const char*>(cr) - at);
    EndLine();
    afterLineEnd_ = true;
    at = static_cast<const char*>(cr) + 1;
  }
  return result;
}
