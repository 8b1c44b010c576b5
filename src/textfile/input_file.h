// One file open for input: its block buffer and the rules that cut its bytes
// into lines. A line ends at CR, and every LF right after that CR is dropped;
// a CR right after an LF of the same line is an ordinary byte; the first 0x1A
// byte, like the end of the file, ends the data for good.
#pragma once

#include <cstddef>
#include <memory>

#include "console/run_time_error.h"
#include "numtext/text.h"
#include "textfile/file_system.h"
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

  // Replaces `line` with the next line, at most 255 bytes without its line end
  // (kept capacity is reused). A line longer than that comes in 255-byte
  // pieces read exactly as the whole line would be, and a line end that
  // directly follows a full piece belongs to that piece. Errors 62 (nothing
  // left), 14 (no room for the line) and the mapped read failures.
  void ReadLine(Text& line, FailPlace where);

  // True when nothing is left before the end; consumes nothing. Asks the
  // system for a block only when the buffered one is used up.
  bool AtEnd(FailPlace where) { return next_ == end_ && !RefillBlock(where); }

  // Releases the file. Gives the errno of a failed close, or 0.
  int Close() { return handle_.Close(); }

 private:
  // With the buffer used up, reads the next block. Gives false when the data
  // have ended: the file's end, or a 0x1A byte, has been reached. A
  // termination request stops the run here, between whole lines written.
  bool RefillBlock(FailPlace where);
  // Takes the LFs that follow a CR which ended a line.
  void DropLineFeeds(FailPlace where);
  // After a full 255-byte piece: takes the line end when it comes next.
  void TakeLineEndAfterFullPiece(const Text& line, FailPlace where);

  FileSystem& fileSystem_;
  OwnedHandle handle_;
  std::unique_ptr<char[]> buffer_;  // the current block, blockSize_ bytes
  std::size_t blockSize_;
  std::size_t next_ = 0;               // index of the next unread byte in buffer_
  std::size_t end_ = 0;                // bytes of the current block before the end of the data
  bool dataEnded_;                     // no block follows the current one
  bool pieceEndedOnLineFeed_ = false;  // a full piece went out, its last byte an LF
};
