// The operating system's file services that the file table stands on. Every
// call hands back its result or the system's own code of its failure (errno
// on POSIX, GetLastError on Windows); nothing here retries, maps or raises.
// The real services are in file_system_posix.cpp and file_system_win32.cpp;
// tests put faults in through their own implementation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "run_control/stop_request.h"
#include "textfile/failure_numbers.h"

// A handle of an open file, as the operating system gives it: a descriptor
// on POSIX, a HANDLE on Windows. -1 is no handle on both.
using FileHandle = std::intptr_t;

// The outcome of one call: `value` (a handle or a byte count) when `failure`
// is 0, otherwise the failure code reported.
struct SystemResult {
  std::int64_t value = 0;
  int failure = 0;

  bool Failed() const { return failure != 0; }
};

// kPipe: a FIFO or a socket, whose bytes can be read only once.
enum class FileKind { kRegular, kDirectory, kPipe, kOther };

// What makes two names the same file: the device and the inode (on Windows
// the volume serial number and the file index), whatever the path or link
// that led to it; with the kind and length found at the time.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  FileKind kind = FileKind::kOther;
  std::uint64_t size = 0;  // bytes in the file when it was identified

  bool SameFileAs(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading only, without waiting for the other
  // end of a FIFO. Gives the handle.
  virtual SystemResult OpenForReading(const char* name) = 0;
  // Opens a file for writing from its start, creating it when missing but
  // never emptying it (Truncate does that, once the file is known). Gives the
  // handle. Two rules keep a prepared name from leading the output elsewhere
  // or holding the run: a name that is itself a link (a symbolic link; on
  // Windows any reparse point) is never followed and fails (ELOOP; on
  // Windows ERROR_CANT_ACCESS_FILE), with nothing created or changed; and the
  // opening never waits (a FIFO that no one reads fails with ENXIO at once).
  // What else the name leads to, a device say, is opened as it is: the file
  // table looks at it with Identify.
  virtual SystemResult OpenForWriting(const char* name) = 0;
  // Identifies the open file and gives its length: kRegular only for an
  // ordinary file on a disk, never for a directory, FIFO, device or (on
  // Windows) reparse point. Gives 0.
  virtual SystemResult Identify(FileHandle handle, FileIdentity& identity) = 0;
  // Cuts the open file to `length` bytes. Gives 0.
  virtual SystemResult Truncate(FileHandle handle, std::uint64_t length) = 0;
  // Reads up to `size` bytes at the file's position. Gives the count, 0 at the end.
  virtual SystemResult Read(FileHandle handle, char* buffer, std::size_t size) = 0;
  // Writes up to `size` bytes at the file's position. Gives the count written,
  // which may be fewer than asked.
  virtual SystemResult Write(FileHandle handle, const char* bytes, std::size_t size) = 0;
  // Releases the handle; it is gone even when a failure is reported. Gives 0.
  virtual SystemResult Close(FileHandle handle) = 0;
  // The kind of the file a path names, without opening it; a link that
  // leads to no file is kOther. Gives 0.
  virtual SystemResult KindOfPath(const char* path, FileKind& kind) = 0;
  // Gives the file `from` the name `to` in one step, in place of any file
  // that name had: at every moment `to` names either the old file or the
  // whole new one. Both names lie in one folder. Gives 0.
  virtual SystemResult RenameReplacing(const char* from, const char* to) = 0;
  // Removes the name of a file (never a folder). Gives 0.
  virtual SystemResult RemoveFile(const char* name) = 0;
};

// The real services of this operating system; lives for the whole process.
FileSystem& RealFileSystem();

// Repeats a call for as long as a signal interrupted it before it did anything
// (IsInterruption). The one place where an interruption is retried; a Close
// is never passed through here, because a failed close has released its
// handle all the same.
template <typename Call>
SystemResult RetryInterrupted(Call&& call) {
  SystemResult result = call();
  while (IsInterruption(result.failure)) {
    result = call();
  }
  return result;
}

// RetryInterrupted for a call that can wait long (an opening on a network
// file system that does not answer): the interruption may be the termination
// signal, which then ends the run here (RunHalted) instead of the call being
// made again.
template <typename Call>
SystemResult RetryInterruptedUnlessStopped(Call&& call) {
  SystemResult result = call();
  while (IsInterruption(result.failure)) {
    stop_request::ThrowIfTerminationRequested();
    result = call();
  }
  return result;
}
