#include "textfile/file_table.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "textfile/device_names.h"
#include "textfile/failure_numbers.h"
#include "textfile/file_system.h"
#include "textfile/input_file.h"
#include "textfile/output_file.h"
#include "textfile/owned_handle.h"

namespace {

constexpr std::size_t kMaxNameLength = 255;  // the bytes of a name that are used

struct FileEntry {
  FileNumber number;
  std::unique_ptr<InputFile> input;    // set while open for input
  std::unique_ptr<OutputFile> output;  // set while open for output
  // The file a name led to, for the input-is-output check; devices have none.
  std::optional<FileIdentity> identity;
};

// A file opened for output, open or closed since: the name it was opened
// under and the file that name led to.
struct WrittenFile {
  std::string name;
  FileIdentity identity;
};

// The name as the system is given it: the first 255 bytes, as typed. Names
// are not upper-cased, because names differ by case here and a lower-case
// file would otherwise be out of reach. Errors 64 (empty name, or a NUL that
// would silently cut the name short at the system).
std::string UsableName(std::string_view name, FailPlace where) {
  if (name.empty()) RaiseRunTimeError(error::kBadFileName, where);
  const std::string_view used = name.substr(0, kMaxNameLength);
  if (used.find('\0') != std::string_view::npos) RaiseRunTimeError(error::kBadFileName, where);
  return std::string(used);
}

// Gives the run-time error for an entry that cannot be had: no room is 14.
template <typename Part>
std::unique_ptr<Part> NewPart(FileSystem& fileSystem, std::size_t bufferSize, FailPlace where) {
  try {
    return std::make_unique<Part>(fileSystem, bufferSize);
  } catch (const std::bad_alloc&) {
    RaiseRunTimeError(error::kOutOfStringSpace, where);
  }
}

}  // namespace

struct FileTable::Impl {
  Impl(FileSystem& fileSystem, std::size_t outputBufferBytes)
      : fileSystem(fileSystem), outputBufferBytes(outputBufferBytes) {}

  FileEntry* Find(FileNumber number) {
    for (FileEntry& entry : entries) {
      if (entry.number == number) return &entry;
    }
    return nullptr;
  }

  // The file open for input under the number. The last one asked for is
  // remembered, since a run asks for the same two files line after line.
  InputFile& InputOf(FileNumber number, FailPlace where) {
    if (lastInput != nullptr && lastInputNumber == number) return *lastInput;
    FileEntry* entry = Find(number);
    if (entry == nullptr || !entry->input) RaiseRunTimeError(error::kBadFileMode, where);
    lastInputNumber = number;
    lastInput = entry->input.get();
    return *lastInput;
  }

  OutputFile& OutputOf(FileNumber number, FailPlace where) {
    if (lastOutput != nullptr && lastOutputNumber == number) return *lastOutput;
    FileEntry* entry = Find(number);
    if (entry == nullptr || !entry->output) RaiseRunTimeError(error::kBadFileMode, where);
    lastOutputNumber = number;
    lastOutput = entry->output.get();
    return *lastOutput;
  }

  // Before any file closes. Opening forgets nothing: an entry owns its file
  // object, which stays where it is when the table grows.
  void ForgetLastFiles() {
    lastInput = nullptr;
    lastOutput = nullptr;
  }

  // Checks what every opening checks before the system is asked: the name
  // (64), the number (55) and room for one more entry (14). Gives the name.
  std::string PrepareOpening(FileNumber number, std::string_view name, FailPlace where) {
    std::string fileName = UsableName(name, where);
    if (Find(number) != nullptr) RaiseRunTimeError(error::kFileAlreadyOpen, where);
    try {
      entries.reserve(entries.size() + 1);
    } catch (const std::bad_alloc&) {
      RaiseRunTimeError(error::kOutOfStringSpace, where);
    }
    return fileName;
  }

  // The only device with a meaning here is the null device; the keyboard,
  // screen, printers and serial ports have no counterpart and are refused as
  // an unrecognised unit (57).
  Device DeviceOpened(const std::string& fileName, FailPlace where) {
    const Device device = DeviceForName(fileName);
    if (device == Device::kUnsupported) RaiseRunTimeError(error::kDeviceFault, where);
    return device;
  }

  // The error number for a failed opening. Where a missing file and a
  // missing directory show as the same failure (ENOENT), the directory part
  // of the name tells them apart. A file being created is missing anyway, so
  // there that failure can only mean that a folder on its way is gone: the
  // current folder too, when it was removed while the run waited. A failure
  // that says the name leads to no file at all (ENXIO: a FIFO that no one
  // reads, or a device without its unit) is access denied.
  int OpeningErrorNumber(const std::string& fileName, int failure, bool forWriting) {
    if (MayBeMissingDirectory(failure) && (forWriting || !DirectoryOfNameExists(fileName))) {
      return error::kPathNotFound;
    }
    if (LeadsToNoFile(failure)) return error::kPathAccessError;
    return ErrorNumberForFailure(failure);
  }

  bool DirectoryOfNameExists(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return true;  // the current directory
    const std::string directory = slash == 0 ? std::string("/") : fileName.substr(0, slash);
    FileKind kind = FileKind::kOther;
    const SystemResult found = fileSystem.KindOfPath(directory.c_str(), kind);
    if (found.Failed()) {
      const int errorNumber = ErrorNumberForFailure(found.failure);
      return errorNumber != error::kFileNotFound && errorNumber != error::kPathNotFound;
    }
    return kind == FileKind::kDirectory;
  }

  OwnedHandle Open(const std::string& fileName, bool forWriting, FailPlace where) {
    const SystemResult opened = RetryInterruptedUnlessStopped([&] {
      return forWriting ? fileSystem.OpenForWriting(fileName.c_str())
                        : fileSystem.OpenForReading(fileName.c_str());
    });
    if (opened.Failed()) {
      RaiseRunTimeError(OpeningErrorNumber(fileName, opened.failure, forWriting), where);
    }
    return OwnedHandle(fileSystem, static_cast<FileHandle>(opened.value));
  }

  FileIdentity Identify(const OwnedHandle& handle, FailPlace where) {
    FileIdentity identity;
    const SystemResult identified =
        RetryInterrupted([&] { return fileSystem.Identify(handle.Get(), identity); });
    if (identified.Failed()) RaiseRunTimeError(ErrorNumberForFailure(identified.failure), where);
    return identity;
  }

  bool OpenForInput(const FileIdentity& identity) const {
    return std::any_of(entries.begin(), entries.end(), [&](const FileEntry& entry) {
      return entry.input && entry.identity && entry.identity->SameFileAs(identity);
    });
  }

  // True when the file was opened for output before under another name: a
  // hard link (or a file renamed) to an earlier output, whose lines opening
  // it would destroy. The same name opened again is emptied as asked.
  bool WrittenUnderAnotherName(const FileIdentity& identity, const std::string& fileName) const {
    return std::any_of(writtenFiles.begin(), writtenFiles.end(), [&](const WrittenFile& written) {
      return written.identity.SameFileAs(identity) && written.name != fileName;
    });
  }

  // The record of an output about to be written, with room for it in
  // writtenFiles, so that keeping it cannot fail once the file is emptied.
  // The room doubles when it is full: grown by one record at a time, every
  // part of a run would move the records of all the parts before it. No
  // room is 14.
  WrittenFile RoomForWrittenFile(const std::string& fileName, const FileIdentity& identity,
                                 FailPlace where) {
    try {
      if (writtenFiles.size() == writtenFiles.capacity()) {
        constexpr std::size_t kFirstRoom = 8;
        writtenFiles.reserve(std::max(kFirstRoom, 2 * writtenFiles.size()));
      }
      return WrittenFile{fileName, identity};
    } catch (const std::bad_alloc&) {
      RaiseRunTimeError(error::kOutOfStringSpace, where);
    }
  }

  // Flushes and closes the entry. Gives the error number of the first
  // failure, or 0; the entry is closed either way.
  static int CloseEntry(FileEntry& entry, FailPlace where) {
    int errorNumber = 0;
    int closeFailure = 0;
    if (entry.output) {
      try {
        entry.output->Flush(where);
      } catch (const RunTimeError& failure) {
        errorNumber = failure.errorNumber();
      }
      closeFailure = entry.output->Close();
    } else {
      closeFailure = entry.input->Close();
    }
    if (errorNumber == 0 && closeFailure != 0) errorNumber = ErrorNumberForFailure(closeFailure);
    return errorNumber;
  }

  FileSystem& fileSystem;
  std::size_t outputBufferBytes;   // the buffer of every output but the null device
  std::vector<FileEntry> entries;  // the open files, the oldest first
  // Every output opened since the table was made.
  std::vector<WrittenFile> writtenFiles;
  InputFile* lastInput = nullptr;  // the input last asked for, while open
  FileNumber lastInputNumber = 0;
  OutputFile* lastOutput = nullptr;  // the output last asked for, while open
  FileNumber lastOutputNumber = 0;
};

FileTable::FileTable() : FileTable(RealFileSystem()) {}

FileTable::FileTable(FileSystem& fileSystem, std::size_t outputBufferBytes)
    : impl_(std::make_unique<Impl>(fileSystem, outputBufferBytes)) {}

// Failures are ignored here: a table destroyed has no caller left to tell.
FileTable::~FileTable() { static_cast<void>(CloseAll()); }

void FileTable::OpenInput(FileNumber number, std::string_view name, FailPlace where) {
  const std::string fileName = impl_->PrepareOpening(number, name, where);
  const Device device = impl_->DeviceOpened(fileName, where);
  FileEntry entry{number, nullptr, nullptr, std::nullopt};
  if (device == Device::kNull) {
    entry.input = NewPart<InputFile>(impl_->fileSystem, 0, where);
  } else {
    entry.input = NewPart<InputFile>(impl_->fileSystem, InputFile::kBlockSize, where);
    OwnedHandle handle = impl_->Open(fileName, /*forWriting=*/false, where);
    const FileIdentity identity = impl_->Identify(handle, where);
    // Only an ordinary file can be read twice, as the run reads its input.
    // A directory opens for reading here, but it is no file to read; a FIFO
    // can be read only once, so the copy would wait for a second writer for
    // ever, or find nothing and lose the program; a device such as
    // /dev/zero may never end the count. All are refused before a byte is read.
    if (identity.kind != FileKind::kRegular) RaiseRunTimeError(error::kPathAccessError, where);
    entry.identity = identity;
    entry.input->Attach(std::move(handle), where);
  }
  impl_->entries.push_back(std::move(entry));
}

void FileTable::OpenOutput(FileNumber number, std::string_view name, FailPlace where) {
  const std::string fileName = impl_->PrepareOpening(number, name, where);
  const Device device = impl_->DeviceOpened(fileName, where);
  FileEntry entry{number, nullptr, nullptr, std::nullopt};
  if (device == Device::kNull) {
    entry.output = NewPart<OutputFile>(impl_->fileSystem, 0, where);
  } else {
    entry.output = NewPart<OutputFile>(impl_->fileSystem, impl_->outputBufferBytes, where);
    // Opened without emptying, so the file is known before anything in it is
    // lost: emptying the file being read would destroy the input. Comparing
    // the open file, not the name, leaves no gap for the name to change.
    // A name that is a link was refused by the opening itself.
    OwnedHandle handle = impl_->Open(fileName, /*forWriting=*/true, where);
    const FileIdentity identity = impl_->Identify(handle, where);
    if (impl_->OpenForInput(identity)) RaiseRunTimeError(error::kFileAlreadyOpen, where);
    // A FIFO or a device under an output's name would take the lines away
    // or hold the run: only an ordinary file keeps what is written.
    if (identity.kind != FileKind::kRegular) RaiseRunTimeError(error::kPathAccessError, where);
    if (impl_->WrittenUnderAnotherName(identity, fileName)) {
      RaiseRunTimeError(error::kFileAlreadyOpen, where);
    }
    WrittenFile written = impl_->RoomForWrittenFile(fileName, identity, where);
    // A file that is already empty (the usual case, a part just created) is
    // left alone: cutting it costs a call, and ext4 then starts writing the
    // file's data out to disk when it is closed (its guard for programs that
    // rewrite a file in place), which made the 200 parts of a long program
    // cost some 15 ms more.
    if (identity.size > 0) {
      const SystemResult emptied =
          RetryInterrupted([&] { return impl_->fileSystem.Truncate(handle.Get(), 0); });
      if (emptied.Failed()) RaiseRunTimeError(ErrorNumberForFailure(emptied.failure), where);
    }
    entry.identity = identity;
    entry.output->Attach(std::move(handle));
    impl_->writtenFiles.push_back(std::move(written));  // in the room made for it
  }
  impl_->entries.push_back(std::move(entry));
}

void FileTable::ReadTextLine(FileNumber number, Text& line, FailPlace where) {
  impl_->InputOf(number, where).ReadLine(line, where);
}

LineView FileTable::ReadTextLineView(FileNumber number, FailPlace where) {
  return impl_->InputOf(number, where).NextLine(where);
}

LineViewOrEnd FileTable::ReadTextLineViewUnlessAtEnd(FileNumber number, FailPlace endTestWhere,
                                                     FailPlace readWhere) {
  InputFile& input = impl_->InputOf(number, endTestWhere);
  if (input.AtEnd(endTestWhere)) return LineViewOrEnd();
  return LineViewOrEnd(input.NextLine(readWhere));
}

bool FileTable::LastLineIsCutPiece(FileNumber number, FailPlace where) {
  return impl_->InputOf(number, where).LastLineIsCutPiece();
}

void FileTable::KeepLineViews(FileNumber number, LineViewKeeper& keeper, FailPlace where) {
  impl_->InputOf(number, where).KeepLineViews(keeper);
}

std::uint64_t FileTable::CountTextLines(FileNumber number, FailPlace endTestWhere,
                                        FailPlace readWhere) {
  return impl_->InputOf(number, endTestWhere).CountLines(endTestWhere, readWhere);
}

bool FileTable::AtEndOfFile(FileNumber number, FailPlace where) {
  return impl_->InputOf(number, where).AtEnd(where);
}

void FileTable::WriteText(FileNumber number, std::string_view text, FailPlace where) {
  impl_->OutputOf(number, where).Write(text, where);
}

void FileTable::EndLine(FileNumber number, FailPlace where) {
  impl_->OutputOf(number, where).EndLine(where);
}

void FileTable::WriteLine(FileNumber number, std::string_view head, std::string_view rest,
                          FailPlace textWhere, FailPlace endWhere) {
  impl_->OutputOf(number, textWhere).WriteLine(head, rest, textWhere, endWhere);
}

InputFile& FileTable::InputFileOf(FileNumber number, FailPlace where) {
  return impl_->InputOf(number, where);
}

OutputFile& FileTable::OutputFileOf(FileNumber number, FailPlace where) {
  return impl_->OutputOf(number, where);
}

void FileTable::CloseFile(FileNumber number, FailPlace where) {
  auto& entries = impl_->entries;
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const FileEntry& entry) { return entry.number == number; });
  if (found == entries.end()) return;
  impl_->ForgetLastFiles();
  // The number is free again even when the closing fails.
  FileEntry entry = std::move(*found);
  entries.erase(found);
  if (const int errorNumber = Impl::CloseEntry(entry, where); errorNumber != 0) {
    RaiseRunTimeError(errorNumber, where);
  }
}

std::optional<int> FileTable::CloseAll() {
  impl_->ForgetLastFiles();
  std::vector<FileEntry> closing = std::move(impl_->entries);
  impl_->entries.clear();
  std::optional<int> lastFailure;
  for (FileEntry& entry : closing) {
    if (const int errorNumber = Impl::CloseEntry(entry, FailPlace{0}); errorNumber != 0) {
      lastFailure = errorNumber;
    }
  }
  return lastFailure;
}
