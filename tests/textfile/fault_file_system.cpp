/*
 * Passes file calls on to the real file system, after first checking whether a fault set by the
 * test should answer instead. Reads, writes, truncations and closes are counted on entry, so calls
 * that fail are counted too. A pending interruption is used up before any lasting fault is looked
 * at, which lets a test see EINTR first and the other error on the retry. The byte budgets for
 * reading and writing shrink only by what the real call reports as moved.
 */
#include "fault_file_system.h"

#include <algorithm>
#include <cerrno>

bool FaultFileSystem::Interrupted() {
  if (interruptions == 0) return false;
  --interruptions;
  return true;
}

// Takes the value as a handle only when the opening succeeded; a failed one leaves no entry in the
// list.
SystemResult FaultFileSystem::Opened(SystemResult result) {
  if (!result.Failed()) opened.push_back(static_cast<FileHandle>(result.value));
  return result;
}

SystemResult FaultFileSystem::OpenForReading(const char* name) {
  if (Interrupted()) return SystemResult{0, EINTR};
  if (openFailure != 0) return SystemResult{0, openFailure};
  return Opened(real_.OpenForReading(name));
}

SystemResult FaultFileSystem::OpenForWriting(const char* name) {
  if (Interrupted()) return SystemResult{0, EINTR};
  if (openFailure != 0) return SystemResult{0, openFailure};
  return Opened(real_.OpenForWriting(name));
}

SystemResult FaultFileSystem::Identify(FileHandle handle, FileIdentity& identity) {
  return real_.Identify(handle, identity);
}

SystemResult FaultFileSystem::Truncate(FileHandle handle, std::uint64_t length) {
  ++truncations;
  if (Interrupted()) return SystemResult{0, EINTR};
  return real_.Truncate(handle, length);
}

SystemResult FaultFileSystem::Read(FileHandle handle, char* buffer, std::size_t size) {
  ++reads;
  if (Interrupted()) return SystemResult{0, EINTR};
  if (readFailure != 0) return SystemResult{0, readFailure};
  if (!readableBytes) return real_.Read(handle, buffer, size);
  // A used-up budget is a media error, not an end of file, which would be a successful read of no
  // bytes. An unset budget means no limit and was handled above.
  if (*readableBytes == 0) return SystemResult{0, EIO};
  // With 10 bytes left, a read of 4096 asks for 10 and succeeds short; the next one fails with
  // EIO.
  const SystemResult result = real_.Read(handle, buffer, std::min(size, *readableBytes));
  if (!result.Failed()) *readableBytes -= static_cast<std::size_t>(result.value);
  return result;
}

SystemResult FaultFileSystem::Write(FileHandle handle, const char* bytes, std::size_t size) {
  ++writes;
  if (Interrupted()) return SystemResult{0, EINTR};
  // Looked up before the room is considered, so a write to a faulted handle uses up none of it.
  if (const auto fault = writeFailureOf.find(handle); fault != writeFailureOf.end()) {
    return SystemResult{0, fault->second};
  }
  // The smallest of three limits wins: a write of 100 with largestWrite 40 and roomLeft 25 puts 25
  // bytes, and the next write finds no room and fails.
  std::size_t taken = std::min(size, largestWrite);
  if (roomLeft) {
    if (*roomLeft == 0) return SystemResult{0, diskFullFailure};
    taken = std::min(taken, *roomLeft);
  }
  const SystemResult written = real_.Write(handle, bytes, taken);
  if (!written.Failed()) {
    if (roomLeft) *roomLeft -= static_cast<std::size_t>(written.value);
    // A running total: writes of 25 and 10 bytes append 25 and 35. Failed writes append nothing,
    // so the list can be shorter than the count of writes.
    writeEnds.push_back((writeEnds.empty() ? 0 : writeEnds.back()) +
                        static_cast<std::size_t>(written.value));
  }
  return written;
}

SystemResult FaultFileSystem::Close(FileHandle handle) {
  ++closes;
  // The real close comes first, so the handle is released even when the test asks for a failure to
  // be reported.
  const SystemResult closed = real_.Close(handle);
  if (closeFailure != 0) return SystemResult{0, closeFailure};
  return closed;
}

SystemResult FaultFileSystem::KindOfPath(const char* path, FileKind& kind) {
  return real_.KindOfPath(path, kind);
}

SystemResult FaultFileSystem::RenameReplacing(const char* from, const char* to) {
  return real_.RenameReplacing(from, to);
}

SystemResult FaultFileSystem::RemoveFile(const char* name) { return real_.RemoveFile(name); }
