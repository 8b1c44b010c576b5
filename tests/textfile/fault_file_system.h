// The real file services with faults put in that real files cannot be made
// to show: interrupted calls, short writes, a disk that fills at a chosen
// byte, media errors. Every call not faulted goes to the real system.
#pragma once

#include <cerrno>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "textfile/file_system.h"

class FaultFileSystem final : public FileSystem {
 public:
  // Faults, in effect until changed.
  int interruptions =
      0;  // so many of the next opens, reads, writes and truncations fail with EINTR first
  int openFailure = 0;  // errno of every open
  int readFailure = 0;  // errno of every read
  // Bytes all reads together may still give; once given, reads fail with EIO.
  std::optional<std::size_t> readableBytes;
  std::map<FileHandle, int> writeFailureOf;  // errno of every write to that handle
  int closeFailure = 0;  // errno reported by every close, after the handle is released
  std::optional<std::size_t> roomLeft;  // bytes all writes together may still put
  int diskFullFailure =
      ENOSPC;  // what a write reports once no room is left (on Windows ERROR_DISK_FULL)
  std::size_t largestWrite =
      std::numeric_limits<std::size_t>::max();  // bytes one write takes at most

  // What was asked.
  std::vector<FileHandle> opened;  // handles given out, in order
  int reads = 0;
  int writes = 0;
  std::vector<std::size_t> writeEnds;  // bytes written by all writes together after each one
  int truncations = 0;
  int closes = 0;

  SystemResult OpenForReading(const char* name) override;
  SystemResult OpenForWriting(const char* name) override;
  SystemResult Identify(FileHandle handle, FileIdentity& identity) override;
  SystemResult Truncate(FileHandle handle, std::uint64_t length) override;
  SystemResult Read(FileHandle handle, char* buffer, std::size_t size) override;
  SystemResult Write(FileHandle handle, const char* bytes, std::size_t size) override;
  SystemResult Close(FileHandle handle) override;
  SystemResult KindOfPath(const char* path, FileKind& kind) override;
  SystemResult RenameReplacing(const char* from, const char* to) override;
  SystemResult RemoveFile(const char* name) override;

 private:
  bool Interrupted();
  SystemResult Opened(SystemResult result);

  FileSystem& real_ = RealFileSystem();
};
