// One file open for output. Bytes are gathered in a buffer and go to the
// system when it is full and when the file is flushed (every close flushes),
// so every line written is in the file at every end of the run. When a write
// fails, the bytes before the failing one are in the file, the rest of the
// buffer is dropped, and the file takes nothing more: no later byte can land
// behind a gap.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "console/run_time_error.h"
#include "textfile/file_system.h"
#include "textfile/owned_handle.h"

class OutputFile {
 public:
  // Large enough that a copy of millions of short lines makes few system calls.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Every output line ends with CR LF.
  static constexpr std::string_view kLineEnd = "\r\n";

  // An output with a buffer of bufferSize bytes and no file yet; with
  // bufferSize 0, the null device, which keeps nothing it is given.
  // Throws std::bad_alloc when there is no room for the buffer.
  explicit OutputFile(FileSystem& fileSystem, std::size_t bufferSize = kBufferSize);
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

  // Write of `head` joined with `rest` at textWhere, then Write of kLineEnd
  // at endWhere; the same bytes reach the file, and a failure is raised at
  // the same place.
  void WriteLine(std::string_view head, std::string_view rest, FailPlace textWhere,
                 FailPlace endWhere) {
    const std::size_t length = head.size() + rest.size() + kLineEnd.size();
    if (failedWith_ != 0 || length > bufferSize_ - used_) {
      WriteLineBeyondBuffer(head, rest, textWhere, endWhere);
      return;
    }
    // The whole line fits the buffer, so neither write would have flushed.
    Append(head);
    Append(rest);
    buffer_[used_++] = kLineEnd[0];
    buffer_[used_++] = kLineEnd[1];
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
  void WriteBeyondBuffer(std::string_view bytes, FailPlace where);
  void WriteLineBeyondBuffer(std::string_view head, std::string_view rest, FailPlace textWhere,
                             FailPlace endWhere);
  // Writes all the bytes, however many calls the system needs for them.
  void WriteThrough(const char* bytes, std::size_t size, FailPlace where);
  [[noreturn]] void Fail(int errorNumber, FailPlace where);

  FileSystem& fileSystem_;
  OwnedHandle handle_;
  std::unique_ptr<char[]> buffer_;  // bytes not yet given to the system
  std::size_t bufferSize_;
  std::size_t used_ = 0;  // bytes waiting in buffer_
  int failedWith_ = 0;    // the error number of a failed write, raised again on later writes
};
