/*
 * Keeps file contents as strings in a map by name and serves the file calls from it. An open
 * handle stands for a name and a position, not for the bytes, so each read or write looks the
 * contents up again; two handles on one file share its contents but move independently. Failures
 * come back as errno values in the second field of the result. The public calls take the mutex and
 * then use Open and Find, which rely on it being held.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Must not lock: the callers hold the mutex, which is not recursive. Handle numbers are not
// reused, so a closed handle keeps giving EBADF.
SystemResult MemoryFileSystem::Open(const char* name) {
  const FileHandle handle = nextHandle_++;
  open_[handle] = OpenFile{name, 0};
  return {handle, 0};
}

MemoryFileSystem::OpenFile* MemoryFileSystem::Find(FileHandle handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

SystemResult MemoryFileSystem::OpenForReading(const char* name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (files_.count(name) == 0) return {0, ENOENT};
  return Open(name);
}

// An existing file keeps its bytes and is not counted as changed; emptying it takes a separate
// Truncate.
SystemResult MemoryFileSystem::OpenForWriting(const char* name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (files_.count(name) == 0) {
    ++changes_;
    files_[name];
  }
  return Open(name);
}

SystemResult MemoryFileSystem::Identify(FileHandle handle, FileIdentity& identity) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const OpenFile* file = Find(handle);
  if (file == nullptr) return {0, EBADF};
  const auto entry = files_.find(file->name);
  identity.device = 1;
  // try_emplace keeps a number already given to this name; otherwise the next one is used,
  // starting at 1.
  identity.inode = inodes_.try_emplace(file->name, inodes_.size() + 1).first->second;
  identity.kind = FileKind::kRegular;
  identity.size = entry->second.size();
  return {0, 0};
}

SystemResult MemoryFileSystem::Truncate(FileHandle handle, std::uint64_t length) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const OpenFile* file = Find(handle);
  if (file == nullptr) return {0, EBADF};
  ++changes_;
  files_[file->name].resize(length);
  return {0, 0};
}

SystemResult MemoryFileSystem::Read(FileHandle handle, char* buffer, std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Find(handle);
  if (file == nullptr) return {0, EBADF};
  const std::string& bytes = files_[file->name];
  // The inner min stops the subtraction from wrapping. With 10 bytes, position 8 and size 4 the
  // count is 2; at position 10 it is 0, the end of the file, without an error.
  const std::size_t count = std::min(size, bytes.size() - std::min(bytes.size(), file->position));
  std::memcpy(buffer, bytes.data() + file->position, count);
  file->position += count;
  return {static_cast<std::int64_t>(count), 0};
}

SystemResult MemoryFileSystem::Write(FileHandle handle, const char* bytes, std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  OpenFile* file = Find(handle);
  if (file == nullptr) return {0, EBADF};
  ++changes_;
  std::string& contents = files_[file->name];
  // Overwrites in place and grows the string at its end: "XY" at position 2 of "abcdef" gives
  // "abXYef", and at position 6 it is appended.
  contents.replace(std::min(file->position, contents.size()), size, bytes, size);
  file->position += size;
  return {static_cast<std::int64_t>(size), 0};
}

SystemResult MemoryFileSystem::Close(FileHandle handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return open_.erase(handle) == 1 ? SystemResult{0, 0} : SystemResult{0, EBADF};
}

SystemResult MemoryFileSystem::KindOfPath(const char* path, FileKind& kind) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (files_.count(path) == 0) return {0, ENOENT};
  kind = FileKind::kRegular;
  return {0, 0};
}

SystemResult MemoryFileSystem::RenameReplacing(const char* from, const char* to) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = files_.find(from);
  if (found == files_.end()) return {0, ENOENT};
  ++changes_;
  // The bytes are moved out first because the erase destroys the entry holding them.
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[to] = std::move(bytes);
  return {0, 0};
}

SystemResult MemoryFileSystem::RemoveFile(const char* name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (files_.erase(name) == 0) return {0, ENOENT};
  ++changes_;
  return {0, 0};
}
