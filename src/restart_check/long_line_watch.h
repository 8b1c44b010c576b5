// File services that pass every call through and watch the bytes the input
// delivers for lines longer than the 255 bytes a read gives: those reach the
// parts cut into pieces, which the lines read cannot show.
#pragma once

#include <cstdint>

#include "textfile/file_system.h"

class LongLineWatch : public FileSystem {
 public:
  explicit LongLineWatch(FileSystem& base) : base_(base) {}

  // Ends the last line when the input did not end with a line end; call once
  // the input has been read to its end.
  void Finish();

  std::uint64_t longLineCount() const { return longLineCount_; }
  // The number, as the line reading counts, of the first piece of the first
  // long line; 0 when there is none.
  std::uint64_t firstLongLine() const { return firstLongLine_; }

  SystemResult OpenForReading(const char* name) override { return base_.OpenForReading(name); }
  SystemResult OpenForWriting(const char* name) override { return base_.OpenForWriting(name); }
  SystemResult Identify(FileHandle handle, FileIdentity& identity) override {
    return base_.Identify(handle, identity);
  }
  SystemResult Truncate(FileHandle handle, std::uint64_t length) override {
    return base_.Truncate(handle, length);
  }
  SystemResult Read(FileHandle handle, char* buffer, std::size_t size) override;
  SystemResult Write(FileHandle handle, const char* bytes, std::size_t size) override {
    return base_.Write(handle, bytes, size);
  }
  SystemResult Close(FileHandle handle) override { return base_.Close(handle); }
  SystemResult KindOfPath(const char* path, FileKind& kind) override {
    return base_.KindOfPath(path, kind);
  }
  SystemResult RenameReplacing(const char* from, const char* to) override {
    return base_.RenameReplacing(from, to);
  }
  SystemResult RemoveFile(const char* name) override { return base_.RemoveFile(name); }

 private:
  void EndLine();

  FileSystem& base_;
  bool dataEnded_ = false;    // a 0x1A byte ended the data
  bool afterLineEnd_ = true;  // only LFs since the last CR (or the start)
  std::uint64_t lineLength_ = 0;
  std::uint64_t linesBefore_ = 0;  // lines the reading gave before this one
  std::uint64_t longLineCount_ = 0;
  std::uint64_t firstLongLine_ = 0;
};
