#include "textfile/input_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "run_control/stop_request.h"
#include "textfile/common_groups.h"
#include "textfile/failure_numbers.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = 0x1A;

// The first CR in [start, stop) that ends the line. A CR directly after an
// LF of the same line is an ordinary byte (so LF CR never ends a line, which
// keeps "A" LF CR "B" one line); `afterLineFeed` tells whether the byte just
// before `start` was such an LF, collected for the line. memchr keeps the common case, a line with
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
  // Value-initialized once, so that the bytes past the data that a window or
  // a caller's chunk reads are never undefined.
  if (blockSize_ != 0) buffer_ = std::make_unique<char[]>(blockSize_ + kLineViewSlack);
}

void InputFile::Attach(OwnedHandle handle, FailPlace where) {
  handle_ = std::move(handle);
  RefillBlock(where);
}

bool InputFile::RefillBlock(FailPlace where) {
  if (dataEnded_) return false;
  stop_request::ThrowIfTerminationRequested();
  if (keeper_ != nullptr) keeper_->ViewsDue();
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
  line.assign(NextLine(where).Bytes());
}

std::uint64_t InputFile::CountLines(FailPlace endTestWhere, FailPlace readWhere) {
  std::uint64_t count = 0;
  while (!AtEnd(endTestWhere)) {
    if (const std::uint64_t common = CountCommonLines(readWhere)) {
      count += common;
      continue;
    }
    if (!LineInsideBlock()) GatherLine(readWhere);
    ++count;
  }
  return count;
}

// In the common form every CR ends a line, so the lines are counted by
// counting CRs. The form holds while no CR follows an LF (such a CR may be an
// ordinary byte of its line) and no line is longer than 255 bytes: a longer
// one would hold three whole windows without a CR, since every run of 255
// bytes holds three whole windows. A line of at most 255 bytes takes the CR
// after it, as its last byte is no LF, and LFs make no CR ordinary as long as
// no CR follows one, whether they are dropped or bytes of the next line. A
// window not plainly in that form ends the count before it; so does the end
// of the block's data, which no window passes.
//
// Past the first window, whole groups of windows that each hold a CR, and no
// CR after an LF, are counted at once; the windows of a group that is not
// such a group are taken one by one, and groups are tried again after it.
std::uint64_t InputFile::CountCommonLines(FailPlace where) {
  using common_groups::kGroupBytes;
  const char* const block = buffer_.get();
  std::uint64_t count = 0;
  std::size_t lastCounted = 0;       // the window of the last CR counted
  int windowsWithoutCr = 0;          // in a row, up to the current window
  std::uint64_t lineFeedBefore = 0;  // 1 when the byte before the window is an LF
  // A group looks at the byte before it, which is the line's from next_ on.
  std::size_t groupsFrom = next_ + kWindowBytes;
  for (std::size_t window = next_; end_ - window >= kWindowBytes;) {
    if (window >= groupsFrom && end_ - window >= kGroupBytes) {
      if (const std::uint64_t inGroup = common_groups::CarriageReturnsOfGroup(block + window)) {
        count += inGroup;
        window += kGroupBytes;
        lastCounted = window - kWindowBytes;
        windowsWithoutCr = 0;
        lineFeedBefore = block[window - 1] == kLineFeed ? 1 : 0;
        continue;
      }
      groupsFrom = window + kGroupBytes;
    }
    const Window bytes(block + window);
    const std::uint64_t carriageReturns = bytes.Matches(kCarriageReturn);
    const std::uint64_t lineFeeds = bytes.Matches(kLineFeed);
    if (common_groups::CrsAfterLineFeed(carriageReturns, lineFeeds, lineFeedBefore) != 0) break;
    lineFeedBefore = lineFeeds >> (kWindowBytes - 1);
    if (carriageReturns == 0) {
      if (++windowsWithoutCr == 3) break;
    } else {
      windowsWithoutCr = 0;
      count += byte_masks::CountSetBits(carriageReturns);
      lastCounted = window;
    }
    window += kWindowBytes;
  }
  if (count == 0) return 0;
  // Just after the last CR counted: its LFs go as a line read would drop them,
  // reading the next block at `where` when they reach the end of this one.
  const std::uint64_t lastCountedCrs = Window(block + lastCounted).Matches(kCarriageReturn);
  next_ = lastCounted + kWindowBytes - static_cast<std::size_t>(std::countl_zero(lastCountedCrs));
  DropLineFeeds(where);
  return count;
}

std::string_view InputFile::GatherLine(FailPlace where) {
  if (keeper_ != nullptr) keeper_->ViewsDue();  // the line that came last may lie in gathered_
  std::size_t length = 0;
  lastLineIsCutPiece_ = false;

  while (true) {
    if (next_ == end_ && !RefillBlock(where)) {
      // The end of the data: a last line without CR is returned whole.
      if (length == 0) RaiseRunTimeError(error::kInputPastEnd, where);
      return std::string_view(gathered_, length);
    }
    const char* start = buffer_.get() + next_;
    const std::size_t span = std::min(end_ - next_, kMaxLineLength - length);
    const char* stop = start + span;
    // A line starts with nothing collected, a piece of a longer one too.
    const bool afterLineFeed = length != 0 && gathered_[length - 1] == kLineFeed;

    if (const char* lineEnd = FindLineEnd(start, stop, afterLineFeed)) {
      length = static_cast<std::size_t>(std::copy(start, lineEnd, gathered_ + length) - gathered_);
      next_ += static_cast<std::size_t>(lineEnd - start) + 1;
      DropLineFeeds(where);
      return std::string_view(gathered_, length);
    }
    length = static_cast<std::size_t>(std::copy(start, stop, gathered_ + length) - gathered_);
    next_ += span;
    if (length == kMaxLineLength) {
      lastLineIsCutPiece_ = !TakeLineEndAfterFullPiece(gathered_[length - 1] == kLineFeed, where);
      return std::string_view(gathered_, length);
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
// line, not as that line and an empty one. A CR after an LF is no line end
// of the piece: it is left, and the next read, with nothing collected, ends
// an empty line there.
bool InputFile::TakeLineEndAfterFullPiece(bool endsOnLineFeed, FailPlace where) {
  if (endsOnLineFeed) return false;
  if (next_ == end_ && !RefillBlock(where)) return false;
  if (buffer_[next_] != kCarriageReturn) return false;
  ++next_;
  DropLineFeeds(where);
  return true;
}
