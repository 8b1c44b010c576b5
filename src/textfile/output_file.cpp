#include "textfile/output_file.h"

#include <string>

#include "textfile/failure_numbers.h"

OutputFile::OutputFile(FileSystem& fileSystem, std::size_t bufferSize)
    : fileSystem_(fileSystem), bufferSize_(bufferSize) {
  buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
}

OutputFile::~OutputFile() {
  try {
    Flush(FailPlace{0});
  } catch (const RunTimeError&) {
    // The file keeps what was written before the failure; there is no one
    // left to report to.
  }
  Close();
}

void OutputFile::Flush(FailPlace where) {
  if (failedWith_ != 0) Fail(failedWith_, where);
  const std::size_t waiting = used_;
  used_ = 0;
  WriteThrough(buffer_.get(), waiting, where);
}

void OutputFile::WriteBeyondBuffer(std::string_view bytes, FailPlace where) {
  if (failedWith_ != 0) Fail(failedWith_, where);
  if (bufferSize_ == 0) return;  // the null device
  Flush(where);
  if (bytes.size() <= bufferSize_) {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
  } else {
    WriteThrough(bytes.data(), bytes.size(), where);
  }
}

// The line as the two writes it stands for: the joined text first, so that
// the buffer is flushed, and a failure met, exactly where they would be.
void OutputFile::WriteLineBeyondBuffer(std::string_view head, std::string_view rest,
                                       FailPlace textWhere, FailPlace endWhere) {
  std::string text;
  text.reserve(head.size() + rest.size());
  text.append(head).append(rest);
  Write(text, textWhere);
  Write(kLineEnd, endWhere);
}

// A write that takes fewer bytes than asked is no failure by itself (a signal
// may cut it short); the rest is offered again, and a full disk then answers
// with ENOSPC, or with a write of nothing at all.
void OutputFile::WriteThrough(const char* bytes, std::size_t size, FailPlace where) {
  while (size > 0) {
    const SystemResult written =
        RetryInterrupted([&] { return fileSystem_.Write(handle_.Get(), bytes, size); });
    if (written.Failed()) Fail(ErrorNumberForFailure(written.failure), where);
    if (written.value == 0) Fail(error::kDiskFull, where);
    bytes += written.value;
    size -= static_cast<std::size_t>(written.value);
  }
}

void OutputFile::Fail(int errorNumber, FailPlace where) {
  failedWith_ = errorNumber;
  used_ = 0;
  RaiseRunTimeError(errorNumber, where);
}
