// One file open for output. Bytes are gathered in a buffer and go to the
// system when it is full and when the file is flushed (every close flushes),
// so every line written is in the file at every end of the run. When a write
// fails, the file is cut back to the end of its last whole line (a line
// half on disk is no line a control can be given), the rest of the buffer is
// dropped, and the file takes nothing more: no later byte can land behind a
// gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "run_control/run_time_error.h"
#include "textfile/file_system.h"
#include "textfile/owned_handle.h"
#include "textfile/short_copy.h"

class OutputFile {
 public:
  // Every output line ends with CR LF.
  static constexpr std::string_view kLineEnd = "\r\n";

  // An output with a buffer of bufferSize bytes and no file yet; with
  // bufferSize 0, the null device, which keeps nothing it is given.
  // Throws std::bad_alloc when there is no room for the buffer.
  explicit OutputFile(FileSystem& fileSystem, std::size_t bufferSize);
  // Flushes (ignoring a failure) and closes, when Close has not been called.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Takes over the open file, now empty.
  void Attach(OwnedHandle handle) { handle_ = std::move(handle); }

  // Appends the bytes to the file. Errors 61 (disk full) and the mapped write
  // failures, also when an earlier write of this file failed.
  void Write(std::string_view bytes, FailPlace where) {
    if (failedWith_ == 0 && bytes.size() <= bufferSize_ - used_) {
      Append(bytes);
      return;
    }
    WriteBeyondBuffer(bytes, where);
  }

  // Appends kLineEnd, which ends the line written so far. Errors as Write.
  void EndLine(FailPlace where) {
    if (failedWith_ == 0 && kLineEnd.size() <= bufferSize_ - used_) {
      Append(kLineEnd);
      NoteLineEnd();
      return;
    }
    EndLineBeyondBuffer(where);
  }

  // The buffer's free room, for a writer that builds whole lines in it
  // itself, as WriteLine would build them: the bytes from `next` to `end`,
  // and the offset of each line end noted by EndLine. Nothing of it is the
  // file's until PutBack takes it back; in between nothing else may be
  // written. Empty (next == end) once a write has failed.
  struct FreeRoom {
    char* buffer;
    char* next;
    char* end;
    std::uint32_t* lineEnd;

    // Ends the line built before `next` with kLineEnd.
    void EndLine() {
      next[0] = kLineEnd[0];
      next[1] = kLineEnd[1];
      next += kLineEnd.size();
      *lineEnd++ = static_cast<std::uint32_t>(next - buffer);
    }
  };
  FreeRoom TakeFreeRoom() {
    char* const buffer = buffer_.get();
    char* const next = buffer + used_;
    return FreeRoom{buffer, next, failedWith_ == 0 ? buffer + bufferSize_ : next,
                    lineEnds_.get() + lineEndCount_};
  }
  void PutBack(const FreeRoom& room) {
    used_ = static_cast<std::size_t>(room.next - room.buffer);
    lineEndCount_ = static_cast<std::size_t>(room.lineEnd - lineEnds_.get());
  }

  // Write of `head` joined with `rest` at textWhere, then EndLine at
  // endWhere; the same bytes reach the file, and a failure is raised at the
  // same place.
  void WriteLine(std::string_view head, std::string_view rest, FailPlace textWhere,
                 FailPlace endWhere) {
    const std::size_t length = head.size() + rest.size() + kLineEnd.size();
    if (failedWith_ != 0 || length > bufferSize_ - used_) {
      WriteLineBeyondBuffer(head, rest, textWhere, endWhere);
      return;
    }
    // The whole line fits the buffer, so neither write would have flushed.
    // Built through a local pointer: the byte stores could otherwise alias
    // used_ and the buffer's pointer, which would be loaded again after each.
    char* next = buffer_.get() + used_;
    short_copy::Copy(next, head.data(), head.size());
    next += head.size();
    short_copy::Copy(next, rest.data(), rest.size());
    next += rest.size();
    next[0] = kLineEnd[0];
    next[1] = kLineEnd[1];
    used_ += length;
    NoteLineEnd();
  }

  // Puts every buffered byte into the file. Errors as Write.
  void Flush(FailPlace where);

  // Releases the file without flushing. Gives the errno of a failed close, or 0.
  int Close() { return handle_.Close(); }

 private:
  // Bytes that fit the buffer.
  void Append(std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  // Remembers that a line ends at the end of the buffer. Each line end takes
  // two bytes of the buffer, so lineEnds_ has room for all of them.
  void NoteLineEnd() { lineEnds_[lineEndCount_++] = static_cast<std::uint32_t>(used_); }
  void WriteBeyondBuffer(std::string_view bytes, FailPlace where);
  void EndLineBeyondBuffer(FailPlace where);
  void WriteLineBeyondBuffer(std::string_view head, std::string_view rest, FailPlace textWhere,
                             FailPlace endWhere);
  // Writes all the bytes, however many calls the system needs for them;
  // lineEnds (count of them) are the offsets in `bytes` just after each line
  // end, ascending. On a failure the file is cut back to its last whole line.
  void WriteThrough(const char* bytes, std::size_t size, const std::uint32_t* lineEnds,
                    std::size_t lineEndCount, FailPlace where);
  // Cuts the file back to wholeLinesEnd_ when more than that is on disk.
  // A file that cannot be cut (a device) is left as it is.
  void CutToWholeLines(std::uint64_t onDisk);
  [[noreturn]] void Fail(int errorNumber, FailPlace where);

  FileSystem& fileSystem_;
  OwnedHandle handle_;
  std::unique_ptr<char[]> buffer_;  // bytes not yet given to the system
  std::size_t bufferSize_;
  std::size_t used_ = 0;                       // bytes waiting in buffer_
  std::unique_ptr<std::uint32_t[]> lineEnds_;  // offsets in buffer_ just after each line end
  std::size_t lineEndCount_ = 0;               // line ends waiting in buffer_
  std::uint64_t written_ = 0;                  // bytes the system has taken into the file
  std::uint64_t wholeLinesEnd_ = 0;            // offset in the file just after its last line end
  int failedWith_ = 0;  // the error number of a failed write, raised again on later writes
};
