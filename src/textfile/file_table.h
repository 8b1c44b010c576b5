// Sequential text files opened under a file number chosen by the caller.
// Input lines end at CR (LFs right after it are dropped) and the data end at
// the first 0x1A byte; output lines are written with CR LF. Every failure is
// a run-time error raised at the caller's `where`.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "console/run_time_error.h"
#include "numtext/text.h"

using FileNumber = std::int16_t;

class FileSystem;  // the operating system's file services (textfile/file_system.h)

class FileTable {
 public:
  // Uses the real POSIX file services.
  FileTable();
  // Uses the given file services (tests inject faults through it).
  explicit FileTable(FileSystem& fileSystem);
  ~FileTable();  // closes every file, ignoring failures
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Errors 64 (empty name), 55 (number open), 53 (missing file), 76 (missing
  // directory), 75, 67, 7, 51 and the device errors.
  void OpenInput(FileNumber number, std::string_view name, FailPlace where);
  // Creates or empties the file. As OpenInput, and 55 when the file is the
  // very file open for input under another number (nothing is truncated).
  void OpenOutput(FileNumber number, std::string_view name, FailPlace where);

  // Replaces `line` with the next line, at most 255 bytes, without its line
  // end. Errors 54 (not open for input) and 62 (nothing left).
  void ReadTextLine(FileNumber number, Text& line, FailPlace where);
  // True when nothing is left before the end; consumes nothing. Error 54.
  bool AtEndOfFile(FileNumber number, FailPlace where);

  // Errors 54 (not open for output), 61 (disk full) and the mapped failures.
  void WriteText(FileNumber number, std::string_view text, FailPlace where);
  void EndLine(FileNumber number, FailPlace where);

  // Flushes and closes; a number that is not open is no error.
  void CloseFile(FileNumber number, FailPlace where);
  // Closes every file, the oldest first; the number of the last failure, if any.
  std::optional<int> CloseAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
