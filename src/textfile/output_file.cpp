#include "textfile/output_file.h"

#include <algorithm>
#include <string>

#include "textfile/failure_numbers.h"

OutputFile::OutputFile(FileSystem& fileSystem, std::size_t bufferSize)
    : fileSystem_(fileSystem), bufferSize_(bufferSize) {
  buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
  lineEnds_ = std::make_unique_for_overwrite<std::uint32_t[]>(bufferSize_ / kLineEnd.size() + 1);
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
  const std::size_t lineEndsWaiting = lineEndCount_;
  used_ = 0;
  lineEndCount_ = 0;
  WriteThrough(buffer_.get(), waiting, lineEnds_.get(), lineEndsWaiting, where);
}

void OutputFile::WriteBeyondBuffer(std::string_view bytes, FailPlace where) {
  if (failedWith_ != 0) Fail(failedWith_, where);
  if (bufferSize_ == 0) return;  // the null device
  Flush(where);
  if (bytes.size() <= bufferSize_) {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
  } else {
    WriteThrough(bytes.data(), bytes.size(), nullptr, 0, where);
  }
}

void OutputFile::EndLineBeyondBuffer(FailPlace where) {
  Write(kLineEnd, where);
  if (bufferSize_ == 0) return;  // the null device
  // The line end went into the buffer after a flush (a buffer holds far more
  // than two bytes), so it ends the buffer's bytes.
  NoteLineEnd();
}

// The line as the two writes it stands for: the joined text first, so that
// the buffer is flushed, and a failure met, exactly where they would be.
void OutputFile::WriteLineBeyondBuffer(std::string_view head, std::string_view rest,
                                       FailPlace textWhere, FailPlace endWhere) {
  std::string text;
  text.reserve(head.size() + rest.size());
  text.append(head).append(rest);
  Write(text, textWhere);
  EndLine(endWhere);
}

// A write that takes fewer bytes than asked is no failure by itself (a signal
// may cut it short); the rest is offered again, and a full disk then answers
// with ENOSPC, or with a write of nothing at all.
void OutputFile::WriteThrough(const char* bytes, std::size_t size, const std::uint32_t* lineEnds,
                              std::size_t lineEndCount, FailPlace where) {
  const std::uint64_t start = written_;
  std::size_t done = 0;
  while (done < size) {
    const SystemResult written = RetryInterrupted(
        [&] { return fileSystem_.Write(handle_.Get(), bytes + done, size - done); });
    int failure = 0;
    if (written.Failed()) {
      failure = ErrorNumberForFailure(written.failure);
    } else if (written.value == 0) {
      failure = error::kDiskFull;
    }
    if (failure != 0) {
      // The last line end among the bytes that did reach the file.
      const std::uint32_t* const linesOnDisk =
          std::upper_bound(lineEnds, lineEnds + lineEndCount, static_cast<std::uint32_t>(done));
      if (linesOnDisk != lineEnds) wholeLinesEnd_ = start + *(linesOnDisk - 1);
      written_ = start + done;
      CutToWholeLines(written_);
      Fail(failure, where);
    }
    done += static_cast<std::size_t>(written.value);
  }
  written_ = start + size;
  if (lineEndCount > 0) wholeLinesEnd_ = start + lineEnds[lineEndCount - 1];
}

void OutputFile::CutToWholeLines(std::uint64_t onDisk) {
  if (onDisk <= wholeLinesEnd_) return;
  // Best effort: the run already stops with the write's own error.
  RetryInterrupted([&] { return fileSystem_.Truncate(handle_.Get(), wholeLinesEnd_); });
}

void OutputFile::Fail(int errorNumber, FailPlace where) {
  failedWith_ = errorNumber;
  used_ = 0;
  RaiseRunTimeError(errorNumber, where);
}
