#include "textfile/input_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "console/stop_request.h"
#include "textfile/failure_numbers.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = 0x1A;

// The first CR in [start, stop) that ends the line. A CR directly after an
// LF of the same line is an ordinary byte (so LF CR never ends a line, which
// keeps "A" LF CR "B" one line); `afterLineFeed` tells whether the byte just
// before `start` was such an LF. memchr keeps the common case, a line with
// one CR at its end, to one library scan.
const char* FindLineEnd(const char* start, const char* stop, bool afterLineFeed) {
  const char* from = start;
  while (from < stop) {
    const void* found = std::memchr(from, kCarriageReturn, static_cast<std::size_t>(stop - from));
    if (found == nullptr) return nullptr;
    const char* carriageReturn = static_cast<const char*>(found);
    const bool followsLineFeed =
        carriageReturn == start ? afterLineFeed : carriageReturn[-1] == kLineFeed;
    if (!followsLineFeed) return carriageReturn;
    from = carriageReturn + 1;
  }
  return nullptr;
}

}  // namespace

InputFile::InputFile(FileSystem& fileSystem, std::size_t blockSize)
    : fileSystem_(fileSystem), blockSize_(blockSize), dataEnded_(blockSize == 0) {
  if (blockSize_ != 0) buffer_ = std::make_unique_for_overwrite<char[]>(blockSize_);
}

void InputFile::Attach(OwnedHandle handle, FailPlace where) {
  handle_ = std::move(handle);
  RefillBlock(where);
}

bool InputFile::RefillBlock(FailPlace where) {
  if (dataEnded_) return false;
  stop_request::ThrowIfTerminationRequested();
  const SystemResult read =
      RetryInterrupted([&] { return fileSystem_.Read(handle_.Get(), buffer_.get(), blockSize_); });
  if (read.Failed()) RaiseRunTimeError(ErrorNumberForFailure(read.failure), where);

  std::size_t count = static_cast<std::size_t>(read.value);
  if (count == 0) dataEnded_ = true;
  // Nothing at or after the first 0x1A is ever delivered, so the block simply
  // ends there and no later block is read.
  if (const void* endOfText = std::memchr(buffer_.get(), kEndOfText, count)) {
    count = static_cast<std::size_t>(static_cast<const char*>(endOfText) - buffer_.get());
    dataEnded_ = true;
  }
  next_ = 0;
  end_ = count;
  return count != 0;
}

void InputFile::ReadLine(Text& line, FailPlace where) {
  if (line.capacity() < kMaxLineLength) {
    try {
      line.reserve(kMaxLineLength);
    } catch (const std::bad_alloc&) {
      RaiseRunTimeError(error::kOutOfStringSpace, where);
    }
  }
  line.clear();
  const bool continuesAfterLineFeed = std::exchange(pieceEndedOnLineFeed_, false);

  while (true) {
    if (next_ == end_ && !RefillBlock(where)) {
      // The end of the data: a last line without CR is returned whole.
      if (line.empty()) RaiseRunTimeError(error::kInputPastEnd, where);
      return;
    }
    const char* start = buffer_.get() + next_;
    const std::size_t span = std::min(end_ - next_, kMaxLineLength - line.size());
    const char* stop = start + span;
    const bool afterLineFeed = line.empty() ? continuesAfterLineFeed : line.back() == kLineFeed;

    if (const char* lineEnd = FindLineEnd(start, stop, afterLineFeed)) {
      line.append(start, lineEnd);
      next_ += static_cast<std::size_t>(lineEnd - start) + 1;
      DropLineFeeds(where);
      return;
    }
    line.append(start, stop);
    next_ += span;
    if (line.size() == kMaxLineLength) {
      TakeLineEndAfterFullPiece(line, where);
      return;
    }
  }
}

void InputFile::DropLineFeeds(FailPlace where) {
  while (next_ < end_ || RefillBlock(where)) {
    const char* start = buffer_.get() + next_;
    const char* stop = buffer_.get() + end_;
    const char* firstOther = std::find_if(start, stop, [](char byte) { return byte != kLineFeed; });
    next_ += static_cast<std::size_t>(firstOther - start);
    if (firstOther != stop) return;  // that byte stays for the next read
  }
}

// Taking the line end here means a line of exactly 255 bytes reads as one
// line, not as that line and an empty one.
void InputFile::TakeLineEndAfterFullPiece(const Text& line, FailPlace where) {
  const bool endsOnLineFeed = line.back() == kLineFeed;
  if (next_ == end_ && !RefillBlock(where)) return;
  if (buffer_[next_] == kCarriageReturn && !endsOnLineFeed) {
    ++next_;
    DropLineFeeds(where);
    return;
  }
  pieceEndedOnLineFeed_ = endsOnLineFeed;
}
