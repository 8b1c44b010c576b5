// File services over files held in memory, for fuzz targets that run the
// split or the check many thousand times: no disk, no folder to empty, and
// every call that would change a file is counted, so that a target can say
// that a run wrote nothing. The check reads its input on two threads at once,
// as the system's own services allow: every call holds one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "textfile/file_system.h"

class MemoryFileSystem final : public FileSystem {
 public:
  // Every file is an ordinary file; a name not among them does not exist.
  std::map<std::string, std::string>& Files() { return files_; }
  const std::map<std::string, std::string>& Files() const { return files_; }

  // Calls that changed or could have changed a file: Write, Truncate, a
  // rename, a removal and an opening for writing of a name that did not
  // exist (which creates it).
  std::size_t Changes() const { return changes_; }
  std::size_t OpenHandles() const { return open_.size(); }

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
  struct OpenFile {
    std::string name;
    std::size_t position = 0;
  };

  SystemResult Open(const char* name);
  OpenFile* Find(FileHandle handle);

  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  // A file's number, given the first time it is identified, so that it
  // stays the file's whatever files come and go.
  std::map<std::string, std::uint64_t> inodes_;
  std::map<FileHandle, OpenFile> open_;
  FileHandle nextHandle_ = 3;
  std::size_t changes_ = 0;
};
