// Sequential text files opened under a file number chosen by the caller.
// Input lines end at CR (LFs right after it are dropped) and the data end at
// the first 0x1A byte; output lines are written with CR LF. Every failure is
// a run-time error raised at the caller's `where`.
//
// Names are used as typed (cut to 255 bytes; case matters here). The device
// names "NULL:", "KYBD:", "SCRN:", "LPT1:" to "LPT3:", "COM1:" and "COM2:"
// (first five characters, any case) never reach the file system: "NULL:" is
// an empty input and an output that keeps nothing, the others are error 57.
//
// Output is buffered. CloseFile, CloseAll and the destructor put every byte
// written into the file first, so at every end of the run each output file
// holds every line written; a write failure (61 for a full disk) leaves every
// byte before the failing one in the file and nothing after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "numtext/text.h"
#include "run_control/run_time_error.h"
#include "textfile/line_view.h"

using FileNumber = std::int16_t;

class FileSystem;  // the operating system's file services (textfile/file_system.h)
class InputFile;   // textfile/input_file.h
class OutputFile;  // textfile/output_file.h

class FileTable {
 public:
  // Bytes of an output gathered before they go to the system. Large, since
  // the kernel's work for a write grows with the calls as well as with the
  // bytes: a part of a few hundred kilobytes goes out in a call or two.
  static constexpr std::size_t kOutputBufferBytes = 256 * 1024;

  // Uses the real file services of this system (POSIX or Windows).
  FileTable();
  // Uses the given file services (tests inject faults through it), with
  // output buffers of outputBufferBytes (tests take small ones, so that a
  // few lines already fill several).
  explicit FileTable(FileSystem& fileSystem, std::size_t outputBufferBytes = kOutputBufferBytes);
  ~FileTable();  // closes every file, ignoring failures
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Errors 64 (empty name, or a NUL byte in it), 55 (number open), 14 (no
  // room), 57 (a device other than "NULL:"), 53 (missing file), 76 (missing
  // directory), 75 (access denied, or not an ordinary file: a directory, a
  // FIFO, a device), 67, 7, 72 and 51.
  void OpenInput(FileNumber number, std::string_view name, FailPlace where);
  // Creates or empties the file. As OpenInput, with 76 for any missing
  // folder on the way (the current one included), 75 also for a name that is
  // a link (never followed), 70 (read-only medium), and 55 when the file is
  // the very file open for input under another number, by whatever name or
  // link, or a file opened for output before under another name (a hard
  // link to an earlier output). Nothing is emptied when the opening fails.
  void OpenOutput(FileNumber number, std::string_view name, FailPlace where);

  // Replaces `line` with the next line, at most 255 bytes, without its line
  // end; its capacity is reused. A longer line comes in 255-byte pieces, and
  // a line end right after a full piece is taken with it. Errors 54 (not open
  // for input), 62 (nothing left), 14 and the mapped read failures. A pending
  // termination request stops the run (RunHalted) when the next block is due.
  void ReadTextLine(FileNumber number, Text& line, FailPlace where);
  // As ReadTextLine, without making a Text: gives a view of the line that
  // stays valid until the next call for this number (a read, the end test or
  // closing), followed by kLineViewSlack readable bytes. Errors 54, 62 and
  // the mapped read failures.
  LineView ReadTextLineView(FileNumber number, FailPlace where);
  // AtEndOfFile at endTestWhere, then, when something is left, the view of
  // ReadTextLineView at readWhere. One call for the two steps of a copy loop.
  LineViewOrEnd ReadTextLineViewUnlessAtEnd(FileNumber number, FailPlace endTestWhere,
                                            FailPlace readWhere);
  // Whether the line read last for this number is a 255-byte piece of a
  // longer line of the file, which the next line read, if any, goes on
  // with. Error 54 (not open).
  bool LastLineIsCutPiece(FileNumber number, FailPlace where);
  // From now on the views ReadTextLineView gives for this number stay valid
  // past the next call: `keeper` is told right before the room of the views
  // given so far is used again (for the next block of the file, or for a
  // line gathered into the file's own room rather than handed out where it
  // lies), and until then every one of them stays valid. The keeper must
  // stay while the file is read; closing ends the views without telling it.
  // Error 54.
  void KeepLineViews(FileNumber number, LineViewKeeper& keeper, FailPlace where);
  // Reads every line left, as ReadTextLine after AtEndOfFile would one after
  // another, and gives how many there were; a failing end test is raised at
  // endTestWhere, a failing read at readWhere. Errors as those two.
  std::uint64_t CountTextLines(FileNumber number, FailPlace endTestWhere, FailPlace readWhere);
  // True when nothing is left before the end; consumes nothing. Error 54, and
  // as ReadTextLine when the next block has to be read to know.
  bool AtEndOfFile(FileNumber number, FailPlace where);

  // Errors 54 (not open for output), 61 (disk full) and the mapped failures.
  void WriteText(FileNumber number, std::string_view text, FailPlace where);
  void EndLine(FileNumber number, FailPlace where);
  // WriteText of `head` joined with `rest`, at textWhere, then EndLine at
  // endWhere: the same bytes, and the same errors at the same places,
  // without a Text of the joined pieces made first.
  void WriteLine(FileNumber number, std::string_view head, std::string_view rest,
                 FailPlace textWhere, FailPlace endWhere);

  // The file open for input, or for output, under the number, for a loop
  // that reads or writes it line after line: its calls are those of the
  // table's, without the look-up of the number on every line. Valid until
  // the number is closed. Error 54 when the number is not open that way.
  InputFile& InputFileOf(FileNumber number, FailPlace where);
  OutputFile& OutputFileOf(FileNumber number, FailPlace where);

  // Flushes and closes; a number that is not open is no error. The number is
  // free afterwards even when flushing or closing failed, which is then raised.
  void CloseFile(FileNumber number, FailPlace where);
  // Flushes and closes every file, the oldest first, whatever fails on the
  // way; gives the error number of the last failure, if any.
  [[nodiscard]] std::optional<int> CloseAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
