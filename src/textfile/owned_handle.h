// An open file's handle with one owner, released exactly once: by Close, or
// when the owner goes away on a path that had no time to close it.
#pragma once

#include <utility>

#include "textfile/file_system.h"

inline constexpr FileHandle kNoHandle = -1;

class OwnedHandle {
 public:
  OwnedHandle() = default;
  OwnedHandle(FileSystem& fileSystem, FileHandle handle)
      : fileSystem_(&fileSystem), handle_(handle) {}
  ~OwnedHandle() { Close(); }

  OwnedHandle(OwnedHandle&& other) noexcept
      : fileSystem_(other.fileSystem_), handle_(std::exchange(other.handle_, kNoHandle)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      Close();
      fileSystem_ = other.fileSystem_;
      handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  bool IsOpen() const { return handle_ != kNoHandle; }
  FileHandle Get() const { return handle_; }

  // Releases the handle. Gives the errno of a failed close, or 0 (also when
  // nothing was open). Never retried: the handle is gone either way.
  int Close() {
    if (handle_ == kNoHandle) return 0;
    const FileHandle handle = std::exchange(handle_, kNoHandle);
    return fileSystem_->Close(handle).failure;
  }

 private:
  FileSystem* fileSystem_ = nullptr;
  FileHandle handle_ = kNoHandle;
};
