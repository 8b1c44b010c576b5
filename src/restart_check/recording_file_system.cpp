#include "restart_check/recording_file_system.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "run_control/run_time_error.h"
#include "textfile/failure_numbers.h"

namespace {

// The CR bytes in [at, end), eight bytes at a time: a part's lines are
// counted as fast as the split writes them.
std::uint64_t CountLineEnds(const char* at, const char* end) {
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kCrs = 0x0D0D0D0D0D0D0D0DULL;
  std::uint64_t count = 0;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t x = word ^ kCrs;  // a CR becomes a zero byte
    // The high bit of each byte that is zero, and of no other byte.
    const std::uint64_t zeros = ~(((x & kLowBits) + kLowBits) | x | kLowBits);
    // One bit per CR, at the top of its byte: their sum gathers in the top byte.
    count += ((zeros >> 7) * 0x0101010101010101ULL) >> 56;
  }
  return count + static_cast<std::uint64_t>(std::count(at, end, '\r'));
}

}  // namespace

RecordingFileSystem::OpenPart* RecordingFileSystem::Find(FileHandle handle) {
  if (handle < kFirstPartHandle) return nullptr;
  const auto found = std::find_if(open_.begin(), open_.end(), [&](const OpenPart& part) {
    return part.index == static_cast<std::size_t>(handle - kFirstPartHandle);
  });
  return found == open_.end() ? nullptr : &*found;
}

SystemResult RecordingFileSystem::OpenForReading(const char* name) {
  return base_.OpenForReading(name);
}

SystemResult RecordingFileSystem::OpenForWriting(const char* name) {
  FileKind kind = FileKind::kOther;
  const SystemResult looked = base_.KindOfPath(name, kind);
  if (looked.Failed() && ErrorNumberForFailure(looked.failure) != error::kFileNotFound) {
    return looked;
  }
  // A part that does not exist yet is a file of its own; its identity
  // matches no file of the system's.
  FileIdentity identity{std::numeric_limits<std::uint64_t>::max(), parts_.size(),
                        FileKind::kRegular, 0};
  if (!looked.Failed()) {
    if (kind == FileKind::kDirectory) return SystemResult{0, DirectoryFailure()};
    // Opened as the split opens a part, for writing (never emptied, nothing
    // written): a link, a file it may not write or a FIFO no one reads then
    // fails here as it fails the split. The name exists, so nothing is made.
    const SystemResult opened = base_.OpenForWriting(name);
    if (opened.Failed()) return opened;
    const auto handle = static_cast<FileHandle>(opened.value);
    const SystemResult identified = base_.Identify(handle, identity);
    base_.Close(handle);
    if (identified.Failed()) return identified;
  }
  const std::size_t index = parts_.size();
  if (index > 0 && partFollowed_) partFollowed_(parts_[index - 1], index - 1);
  parts_.push_back(RecordedPart{name, 0, 0, {}});
  open_.push_back(OpenPart{index, identity});
  return SystemResult{kFirstPartHandle + static_cast<std::int64_t>(index), 0};
}

SystemResult RecordingFileSystem::Identify(FileHandle handle, FileIdentity& identity) {
  if (const OpenPart* part = Find(handle)) {
    identity = part->identity;
    return {};
  }
  return base_.Identify(handle, identity);
}

SystemResult RecordingFileSystem::Truncate(FileHandle handle, std::uint64_t length) {
  if (OpenPart* part = Find(handle)) {
    // The written part starts empty; the existing file is left as it is.
    part->identity.size = length;
    return {};
  }
  return base_.Truncate(handle, length);
}

SystemResult RecordingFileSystem::Read(FileHandle handle, char* buffer, std::size_t size) {
  if (Find(handle) != nullptr) return SystemResult{0, BadHandleFailure()};
  return base_.Read(handle, buffer, size);
}

SystemResult RecordingFileSystem::Write(FileHandle handle, const char* bytes, std::size_t size) {
  OpenPart* open = Find(handle);
  if (open == nullptr) return SystemResult{0, BadHandleFailure()};
  RecordedPart& part = parts_[open->index];
  const char* const end = bytes + size;
  // The first lines are kept whole; after them only the line ends are counted.
  const char* at = bytes;
  while (at != end && part.lines < kRecordedLines) {
    const char* const lineEnd = std::find(at, end, '\r');
    const char* const keptEnd = lineEnd == end ? end : lineEnd + 1;
    part.firstLines.append(at, keptEnd);
    if (lineEnd != end) ++part.lines;
    at = keptEnd;
  }
  part.lines += CountLineEnds(at, end);
  part.bytes += size;
  return SystemResult{static_cast<std::int64_t>(size), 0};
}

SystemResult RecordingFileSystem::Close(FileHandle handle) {
  if (OpenPart* part = Find(handle)) {
    open_.erase(open_.begin() + (part - open_.data()));
    return {};
  }
  return base_.Close(handle);
}

SystemResult RecordingFileSystem::KindOfPath(const char* path, FileKind& kind) {
  return base_.KindOfPath(path, kind);
}

SystemResult RecordingFileSystem::RenameReplacing(const char*, const char*) {
  return SystemResult{0, DirectoryFailure()};
}

SystemResult RecordingFileSystem::RemoveFile(const char*) {
  return SystemResult{0, DirectoryFailure()};
}
