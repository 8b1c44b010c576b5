// The file services on POSIX: plain system calls, each failure handed back as
// the errno it set.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "textfile/file_system.h"

namespace {

SystemResult Outcome(std::int64_t value) {
  if (value < 0) return SystemResult{0, errno};
  return SystemResult{value, 0};
}

// A handle here is a file descriptor.
int Descriptor(FileHandle handle) { return static_cast<int>(handle); }

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return FileKind::kPipe;
  return FileKind::kOther;
}

// O_NONBLOCK only for the opening, so that a FIFO (or a device waiting
// for its line) does not hold the run until the other end comes: the file
// table refuses it once it is identified. Reads and writes then wait as usual.
SystemResult OpenWithoutWaiting(const char* name, int flags) {
  const SystemResult opened =
      Outcome(::open(name, flags | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666));
  if (opened.Failed()) return opened;
  const int handle = static_cast<int>(opened.value);
  const int status = ::fcntl(handle, F_GETFL);
  if (status < 0 || ::fcntl(handle, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int failure = errno;
    ::close(handle);
    return SystemResult{0, failure};
  }
  return opened;
}

class PosixFileSystem final : public FileSystem {
 public:
  SystemResult OpenForReading(const char* name) override {
    return OpenWithoutWaiting(name, O_RDONLY);
  }

  // No O_TRUNC: the file table must see which file the name leads to before
  // anything in it is lost. O_NOFOLLOW: a link with a part's name fails with
  // ELOOP instead of aiming the output at the file it names.
  SystemResult OpenForWriting(const char* name) override {
    return OpenWithoutWaiting(name, O_WRONLY | O_CREAT | O_NOFOLLOW);
  }

  SystemResult Identify(FileHandle handle, FileIdentity& identity) override {
    struct stat status {};
    if (::fstat(Descriptor(handle), &status) != 0) return SystemResult{0, errno};
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.kind = KindOfMode(status.st_mode);
    identity.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return SystemResult{};
  }

  SystemResult Truncate(FileHandle handle, std::uint64_t length) override {
    return Outcome(::ftruncate(Descriptor(handle), static_cast<off_t>(length)));
  }

  SystemResult Read(FileHandle handle, char* buffer, std::size_t size) override {
    return Outcome(::read(Descriptor(handle), buffer, size));
  }

  SystemResult Write(FileHandle handle, const char* bytes, std::size_t size) override {
    return Outcome(::write(Descriptor(handle), bytes, size));
  }

  SystemResult Close(FileHandle handle) override { return Outcome(::close(Descriptor(handle))); }

  // A link that leads nowhere is a name all the same (kOther): a part of
  // that name is refused, never made where the link points.
  SystemResult KindOfPath(const char* path, FileKind& kind) override {
    struct stat status {};
    if (::stat(path, &status) != 0) {
      const int failure = errno;
      if (failure != ENOENT || ::lstat(path, &status) != 0) return SystemResult{0, failure};
      kind = FileKind::kOther;
      return SystemResult{};
    }
    kind = KindOfMode(status.st_mode);
    return SystemResult{};
  }

  SystemResult RenameReplacing(const char* from, const char* to) override {
    return Outcome(::rename(from, to));
  }

  SystemResult RemoveFile(const char* name) override { return Outcome(::unlink(name)); }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}
