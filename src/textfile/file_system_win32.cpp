// The file services on Windows: CreateFileW, ReadFile, WriteFile and their
// kin, each failure handed back as the GetLastError code it set.
#include <windows.h>

#include <string>

#include "textfile/file_system.h"

namespace {

HANDLE SystemHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

SystemResult LastFailure() { return SystemResult{0, static_cast<int>(GetLastError())}; }

SystemResult Succeeded(BOOL succeeded, std::int64_t value = 0) {
  if (!succeeded) return LastFailure();
  return SystemResult{value, 0};
}

// Names come from typed lines and from the part naming, both ASCII only, so
// each byte is its own UTF-16 character.
std::wstring WideName(const char* name) {
  std::wstring wide;
  for (const char* byte = name; *byte != '\0'; ++byte) {
    wide += static_cast<wchar_t>(static_cast<unsigned char>(*byte));
  }
  return wide;
}

// Windows resolves some names to devices wherever they stand in a path: CON,
// NUL, AUX, PRN, COM1 to COM9, LPT1 to LPT3, CONIN$ and the like, with or
// without an extension. Such a name never opens a device here: elsewhere it
// is an ordinary file name, and a device read as a program or written as a
// part would lose the program or a part without a sign. The full path of a
// device name is its device path, \\.\NAME.
bool NamesAWindowsDevice(const std::wstring& name) {
  const std::wstring devicePrefix = L"\\\\.\\";
  if (name.compare(0, devicePrefix.size(), devicePrefix) == 0) return true;
  const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;  // the opening itself reports what is wrong
  std::wstring full(length, L'\0');
  if (GetFullPathNameW(name.c_str(), length, full.data(), nullptr) == 0) return false;
  return full.compare(0, devicePrefix.size(), devicePrefix) == 0;
}

// Shared for reading, writing and deleting, as a file is on POSIX: the run
// opens its input twice, and the check that a part is not the input must
// see the part's file open before it can refuse it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file on a disk: a directory, an ordinary file, or a link (a reparse
// point opened as itself), which is no ordinary file.
FileKind KindOfAttributes(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FileKind::kOther;
  return FileKind::kRegular;
}

SystemResult Opened(const char* name, DWORD access, DWORD disposition, DWORD flags) {
  const std::wstring wide = WideName(name);
  if (NamesAWindowsDevice(wide)) return SystemResult{0, ERROR_ACCESS_DENIED};
  const HANDLE handle =
      CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastFailure();
  return SystemResult{reinterpret_cast<std::intptr_t>(handle), 0};
}

class Win32FileSystem final : public FileSystem {
 public:
  SystemResult OpenForReading(const char* name) override {
    return Opened(name, GENERIC_READ, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
  }

  // OPEN_ALWAYS creates a missing file and keeps an existing one whole: the
  // file table must see which file the name leads to before anything in it
  // is lost. FILE_FLAG_OPEN_REPARSE_POINT opens a link (a symbolic link, a
  // junction, any reparse point) itself rather than what it names, and such
  // a name is then refused: the output never goes where a link aims it.
  SystemResult OpenForWriting(const char* name) override {
    const SystemResult opened = Opened(name, GENERIC_WRITE, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (opened.Failed()) return opened;
    BY_HANDLE_FILE_INFORMATION information{};
    const HANDLE handle = SystemHandle(static_cast<FileHandle>(opened.value));
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      CloseHandle(handle);
      return SystemResult{0, ERROR_CANT_ACCESS_FILE};
    }
    return opened;
  }

  SystemResult Identify(FileHandle handle, FileIdentity& identity) override {
    const DWORD type = GetFileType(SystemHandle(handle));
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return LastFailure();
    if (type != FILE_TYPE_DISK) {
      // A pipe or a character device has no file index; the handle itself
      // makes it the same as nothing else.
      identity.device = ~std::uint64_t{0};
      identity.inode = static_cast<std::uint64_t>(handle);
      identity.kind = type == FILE_TYPE_PIPE ? FileKind::kPipe : FileKind::kOther;
      identity.size = 0;
      return SystemResult{};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(SystemHandle(handle), &information)) return LastFailure();
    identity.device = information.dwVolumeSerialNumber;
    identity.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    identity.kind = KindOfAttributes(information.dwFileAttributes);
    identity.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return SystemResult{};
  }

  // The file's position is where writing goes on; the length moves, the
  // position does not, as with ftruncate.
  SystemResult Truncate(FileHandle handle, std::uint64_t length) override {
    LARGE_INTEGER position{};
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(SystemHandle(handle), start, &position, FILE_CURRENT))
      return LastFailure();
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFilePointerEx(SystemHandle(handle), end, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(SystemHandle(handle))) {
      const SystemResult failed = LastFailure();
      SetFilePointerEx(SystemHandle(handle), position, nullptr, FILE_BEGIN);
      return failed;
    }
    return Succeeded(SetFilePointerEx(SystemHandle(handle), position, nullptr, FILE_BEGIN));
  }

  // A pipe whose writer has gone has reached its end.
  SystemResult Read(FileHandle handle, char* buffer, std::size_t size) override {
    DWORD count = 0;
    if (!ReadFile(SystemHandle(handle), buffer, ChunkOf(size), &count, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) return SystemResult{};
      return LastFailure();
    }
    return SystemResult{count, 0};
  }

  SystemResult Write(FileHandle handle, const char* bytes, std::size_t size) override {
    DWORD count = 0;
    if (!WriteFile(SystemHandle(handle), bytes, ChunkOf(size), &count, nullptr))
      return LastFailure();
    return SystemResult{count, 0};
  }

  SystemResult Close(FileHandle handle) override {
    return Succeeded(CloseHandle(SystemHandle(handle)));
  }

  SystemResult KindOfPath(const char* path, FileKind& kind) override {
    const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastFailure();
    kind = KindOfAttributes(attributes);
    return SystemResult{};
  }

  // MOVEFILE_WRITE_THROUGH: the call returns once the new name is on the
  // disk, as the rename of POSIX leaves it to the file system's journal.
  SystemResult RenameReplacing(const char* from, const char* to) override {
    return Succeeded(MoveFileExW(WideName(from).c_str(), WideName(to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  }

  SystemResult RemoveFile(const char* name) override {
    return Succeeded(DeleteFileW(WideName(name).c_str()));
  }

 private:
  // One call moves at most what a DWORD counts; the callers offer the rest again.
  static DWORD ChunkOf(std::size_t size) {
    constexpr std::size_t kLargestCall = std::size_t{1} << 30;
    return static_cast<DWORD>(size < kLargestCall ? size : kLargestCall);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}
