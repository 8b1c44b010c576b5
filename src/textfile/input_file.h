// One file open for input: its block buffer and the rules that cut its bytes
// into lines. A line ends at CR, and every LF right after that CR is dropped;
// a CR right after an LF of the same line is an ordinary byte; the first 0x1A
// byte, like the end of the file, ends the data for good. A line longer than
// 255 bytes is delivered in pieces, and each piece is read as a line of its
// own: a CR right after a piece that ends with an LF finds nothing collected
// and ends an empty line.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "numtext/text.h"
#include "run_control/run_time_error.h"
#include "textfile/byte_masks.h"
#include "textfile/file_system.h"
#include "textfile/line_view.h"
#include "textfile/owned_handle.h"

inline constexpr std::size_t kMaxLineLength = 255;  // the longest Text one read gives

class InputFile {
 public:
  // Large blocks keep the number of system calls small; the lines delivered
  // do not depend on the block size.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // An input with a block buffer of blockSize bytes and no file yet; with
  // blockSize 0, the null device, which is at its end from the start.
  // Throws std::bad_alloc when there is no room for the buffer.
  explicit InputFile(FileSystem& fileSystem, std::size_t blockSize = kBlockSize);

  // Takes over the open file and reads its first block. Mapped errors of the read.
  void Attach(OwnedHandle handle, FailPlace where);

  // Gives the next line, at most 255 bytes without its line end, as a view
  // that stays valid until the next call on this file. A line longer than
  // that comes in 255-byte pieces, and a CR that directly follows a full
  // piece, not after an LF, ends the line with that piece.
  // Errors 62 (nothing left) and the mapped read failures.
  LineView NextLine(FailPlace where) {
    if (const std::optional<std::string_view> line = LineInsideBlock()) {
      lastLineIsCutPiece_ = false;
      return LineView(*line);
    }
    return LineView(GatherLine(where));
  }

  // Whether the line NextLine gave last is a 255-byte piece of a longer line
  // of the file: the next line it gives, if any, goes on with the same line.
  bool LastLineIsCutPiece() const { return lastLineIsCutPiece_; }

  // Replaces `line` with the next line as NextLine gives it (kept capacity is
  // reused). Errors as NextLine, and 14 (no room for the line).
  void ReadLine(Text& line, FailPlace where);

  // Reads every line left, as NextLine gives them one after another, and
  // gives how many there were. The end test before each line fails at
  // endTestWhere, the reading of a line at readWhere; errors as AtEnd and
  // NextLine.
  std::uint64_t CountLines(FailPlace endTestWhere, FailPlace readWhere);

  // From now on the views NextLine gives stay valid past the next call:
  // `keeper` is told right before the room they lie in is used again (a
  // block read, or a line gathered into gathered_), and until then each of
  // them stays valid. Closing ends them without a call.
  void KeepLineViews(LineViewKeeper& keeper) { keeper_ = &keeper; }

  // True when nothing is left before the end; consumes nothing. Asks the
  // system for a block only when the buffered one is used up.
  bool AtEnd(FailPlace where) { return next_ == end_ && !RefillBlock(where); }

  // What a taker of TakeLinesInsideBlock did with the line it was handed.
  enum class LineTaken {
    kNo,       // declined: the line stays unread, and the taking stops
    kAndStop,  // took it, and takes no more
    kAndGoOn,  // took it, and is ready for the next
  };

  // Hands the common lines that come next, one after another, to
  // `take(LineView)`, until it declines one or stops, or the next line is
  // not common. Each line taken is read as NextLine would give it, with the
  // same view. A common line ends at a CR inside the current block, and the
  // LFs after that CR end inside the block too, so no block has to be read
  // to finish it; every other line is for NextLine, which gathers it.
  //
  // Exact for every line it takes: GatherLine would find the same CR first
  // (the first within the next 255 bytes, and not one after an LF of the
  // line, which is declined), then drop the same LFs and stop at the same
  // byte, all without reading a block. Each line's CR is sought in a window
  // of 64 bytes from the line's start, which holds it for nearly every line
  // of a program: a window kept for the lines that begin in it would have
  // to be followed by the next one at a line that crosses its end, on a
  // branch that no processor can foretell.
  template <typename LineTaker>
  void TakeLinesInsideBlock(LineTaker&& take) {
    const char* const block = buffer_.get();
    const char* const end = block + end_;  // the null device's buffer is null, and empty
    const char* start = block + next_;
    while (start < end) {
      const std::size_t reach = std::min(static_cast<std::size_t>(end - start), kMaxLineLength);
      const std::size_t length = FirstCarriageReturn(start, reach);
      const char* const following = AfterCommonLine(start, length, reach, end);
      if (following == nullptr) break;
      const LineTaken taken = take(LineView(std::string_view(start, length)));
      if (taken == LineTaken::kNo) break;
      start = following;
      if (taken == LineTaken::kAndStop) break;
    }
    const auto next = static_cast<std::size_t>(start - block);
    if (next != next_) lastLineIsCutPiece_ = false;
    next_ = next;
  }

  // Releases the file. Gives the errno of a failed close, or 0.
  int Close() { return handle_.Close(); }

 private:
  // With the buffer used up, reads the next block. Gives false when the data
  // have ended: the file's end, or a 0x1A byte, has been reached. A
  // termination request stops the run here, between whole lines written.
  bool RefillBlock(FailPlace where);
  // Where the line after a common line begins: the line of `length` bytes
  // from `start`, up to its first CR, which lies before `reach` (at most
  // 255 bytes on and inside the block's data, which ends at `end`) and
  // follows no LF of the line, with every LF after that CR also before
  // `end`. Null for every other line.
  static const char* AfterCommonLine(const char* start, std::size_t length, std::size_t reach,
                                     const char* end) {
    if (length >= reach) return nullptr;
    const char* const lineEnd = start + length;
    if (length != 0 && lineEnd[-1] == '\n') return nullptr;
    // The LFs end in the slack at the latest: no block read writes there,
    // so it keeps the zeros it was made with.
    // Most CRs have one LF after them. That case is taken on a branch,
    // which is foretold, rather than by adding the comparison, so that the
    // next line's start waits for no load of these bytes.
    const char* following = lineEnd + 1;
    if (following[0] == '\n' && following[1] != '\n') [[likely]] {
      ++following;
    } else {
      while (*following == '\n') ++following;
    }
    return following < end ? following : nullptr;
  }
  // The common line that comes next, by the rules of TakeLinesInsideBlock,
  // taken without a copy; gives nothing, and takes nothing, for every other
  // line, which GatherLine then reads. For the reading of one line at a
  // time.
  std::optional<std::string_view> LineInsideBlock() {
    const std::size_t left = end_ - next_;
    if (left == 0) return std::nullopt;  // the null device has no buffer at all
    const char* const start = buffer_.get() + next_;
    const std::size_t reach = std::min(left, kMaxLineLength);
    // A CR found at or past `reach`, or none, declines.
    const std::size_t length = FirstCarriageReturn(start, reach);
    const char* const following = AfterCommonLine(start, length, reach, start + left);
    if (following == nullptr) return std::nullopt;
    next_ = static_cast<std::size_t>(following - buffer_.get());
    return std::string_view(start, length);
  }

  // The index from `start` of its first CR, or `reach` (or more) when none
  // lies before that. A window may reach up to 63 bytes past the block's
  // data, into the buffer's slack.
  static std::size_t FirstCarriageReturn(const char* start, std::size_t reach) {
    std::size_t length = 0;
    std::uint64_t carriageReturns;
    while ((carriageReturns = Window(start + length).Matches('\r')) == 0) {
      length += kWindowBytes;
      if (length >= reach) return length;
    }
    return length + static_cast<std::size_t>(std::countr_zero(carriageReturns));
  }

  using Window = byte_masks::Window;
  static constexpr std::size_t kWindowBytes = byte_masks::kWindowBytes;
  static_assert(kWindowBytes - 1 <= kLineViewSlack, "a window past the data stays in the slack");

  // Counts the lines from next_ on whose CRs lie in the current block in the
  // common form, where every CR ends a line, and moves past them and the LFs
  // after them (reading a block at `where` when those LFs reach its end).
  // Gives 0 and takes nothing where the form is in doubt: the exact path
  // then reads the next line.
  std::uint64_t CountCommonLines(FailPlace where);
  // Any line, gathered byte run by byte run into gathered_ across as many
  // blocks as it needs. The rules of every line are decided here.
  std::string_view GatherLine(FailPlace where);
  // Takes the LFs that follow a CR which ended a line.
  void DropLineFeeds(FailPlace where);
  // After a full 255-byte piece: takes the line end when it comes next, and
  // says whether it did.
  bool TakeLineEndAfterFullPiece(bool endsOnLineFeed, FailPlace where);

  FileSystem& fileSystem_;
  OwnedHandle handle_;
  std::unique_ptr<char[]> buffer_;  // the current block, blockSize_ bytes and kLineViewSlack
  std::size_t blockSize_;
  std::size_t next_ = 0;              // index of the next unread byte in buffer_
  std::size_t end_ = 0;               // bytes of the current block before the end of the data
  bool dataEnded_;                    // no block follows the current one
  LineViewKeeper* keeper_ = nullptr;  // told before the room of kept views is reused
  bool lastLineIsCutPiece_ = false;   // of the line given last
  char gathered_[kMaxLineLength + kLineViewSlack] = {};  // a line not inside one block
};
