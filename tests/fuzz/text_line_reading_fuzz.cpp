// Fuzz target: ReadTextLine and AtEndOfFile over arbitrary file bytes.
//
// The bytes are written to a file and read back line by line as the run
// reads its input (AtEndOfFile before every ReadTextLine). Invariants:
// - no line exceeds 255 bytes, and AtEndOfFile consumes nothing;
// - the lines, with their line ends and the dropped LFs put back, rebuild
//   the file exactly up to its first 0x1A: each line is the file's next
//   bytes; after it comes the end, or a CR and every LF that follows it, or,
//   after 255 bytes, nothing (the rest of a longer line comes next). A line
//   of exactly 255 bytes before its CR may take that CR or leave it for an
//   empty line; both readings are followed;
// - a line never ends at a CR that the rules collect (one right after an
//   LF of the line), never holds a CR that would have ended it, and is empty
//   only before a CR; each 255-byte piece is read as a line of its own, so
//   a CR right after a piece that ends in LF ends an empty line;
// - AtEndOfFile answers true exactly when the rebuilt file is complete, and
//   a read after that is error 62;
// - the same file open under a second number at the same time, read with
//   ReadTextLineView in step, gives the same lines, and CountTextLines under
//   a third number counts them;
// - read with small blocks, so that block boundaries fall inside the lines,
//   the views give the same lines, each with kLineViewSlack readable bytes
//   after it, and the count after any of the first lines finds the rest.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_folder.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"
#include "textfile/input_file.h"
#include "textfile/owned_handle.h"

namespace {

constexpr FileNumber kInput = 1;
constexpr FileNumber kViewedInput = 2;
constexpr FileNumber kCountedInput = 3;
constexpr FailPlace kPlace{900};
constexpr std::size_t kMaxLine = 255;
constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kEndOfText = 0x1A;

[[noreturn]] void Fail(std::string_view file, std::size_t lineIndex, std::string_view line,
                       const char* invariant) {
  std::fprintf(stderr, "text line invariant broken: %s\n  at line %zu (%zu bytes):", invariant,
               lineIndex + 1, line.size());
  for (const char byte : line) std::fprintf(stderr, " %02x", static_cast<unsigned char>(byte));
  std::fprintf(stderr, "\n  file of %zu bytes\n", file.size());
  std::abort();
}

// Where the next line may start when `line` was delivered from `start`:
// every reading of the line-end rules that fits the file's bytes.
std::set<std::size_t> NextStarts(std::string_view data, std::size_t start, std::string_view line) {
  std::set<std::size_t> next;
  if (start + line.size() > data.size() || data.substr(start, line.size()) != line) return next;
  const std::size_t end = start + line.size();
  auto afterLineEnd = [&](std::size_t cr) {
    std::size_t position = cr + 1;
    while (position < data.size() && data[position] == kLf) ++position;  // all dropped
    return position;
  };
  if (end == data.size()) {
    if (!line.empty()) next.insert(end);  // a last line without CR
    return next;
  }
  if (line.size() == kMaxLine) {
    next.insert(end);  // cut after 255 bytes; the rest follows
    // A CR that would end the line may go with the piece; one after an LF
    // is left for the next read, which ends an empty line there.
    if (data[end] == kCr && line.back() != kLf) next.insert(afterLineEnd(end));
    return next;
  }
  const bool crIsLineEnd = data[end] == kCr && (line.empty() || line.back() != kLf);
  if (crIsLineEnd) next.insert(afterLineEnd(end));
  return next;
}

// A CR inside a line is one the rules collect: right after an LF of the
// same line. A line, a piece of a longer one too, starts with nothing
// collected, so a CR is never its first byte.
bool CrsAreCollectable(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != kCr) continue;
    if (i == 0 || line[i - 1] != kLf) return false;
  }
  return true;
}

bool AtEnd(FileTable& files, std::string_view data, std::size_t lineIndex) {
  const bool first = files.AtEndOfFile(kInput, kPlace);
  if (files.AtEndOfFile(kInput, kPlace) != first)
    Fail(data, lineIndex, "", "AtEndOfFile changed its answer");
  return first;
}

// The file "IN" read straight through the line rules with blocks of
// `blockSize` bytes.
struct SmallBlockInput {
  explicit SmallBlockInput(std::size_t blockSize) : input(RealFileSystem(), blockSize) {
    const SystemResult opened = RealFileSystem().OpenForReading("IN");
    if (opened.Failed()) std::abort();
    input.Attach(OwnedHandle(RealFileSystem(), static_cast<FileHandle>(opened.value)), kPlace);
  }
  InputFile input;
};

void CheckSmallBlocks(std::string_view file, const std::vector<std::string>& lines) {
  for (const std::size_t blockSize : {1, 7, 64, 65, 200}) {
    SmallBlockInput viewed(blockSize);
    std::size_t lineIndex = 0;
    while (!viewed.input.AtEnd(kPlace)) {
      const LineView view = viewed.input.NextLine(kPlace);
      const std::string withSlack(view.data(), view.size() + kLineViewSlack);  // read by ASan
      if (lineIndex >= lines.size() || withSlack.substr(0, view.size()) != lines[lineIndex]) {
        Fail(file, lineIndex, view.Bytes(), "a view read with small blocks differs");
      }
      ++lineIndex;
    }
    if (lineIndex != lines.size()) Fail(file, lineIndex, "", "small blocks give fewer lines");
    for (std::size_t before = 0; before <= std::min<std::size_t>(lines.size(), 6); ++before) {
      SmallBlockInput counted(blockSize);
      for (std::size_t i = 0; i < before; ++i) counted.input.NextLine(kPlace);
      if (counted.input.CountLines(kPlace, kPlace) != lines.size() - before) {
        Fail(file, before, "", "CountLines with small blocks counts otherwise than the lines read");
      }
    }
  }
}

void CheckReading(std::string_view file) {
  const std::string_view data = file.substr(0, file.find(kEndOfText));
  FileTable files;
  files.OpenInput(kInput, "IN", kPlace);
  files.OpenInput(kViewedInput, "IN", kPlace);
  files.OpenInput(kCountedInput, "IN", kPlace);

  std::set<std::size_t> starts = {0};
  std::size_t lineIndex = 0;
  Text line;
  std::vector<std::string> lines;
  while (!AtEnd(files, file, lineIndex)) {
    if (lineIndex > data.size())
      Fail(file, lineIndex, "", "more lines than bytes: reading does not advance");
    files.ReadTextLine(kInput, line, kPlace);
    lines.push_back(line);
    if (line.size() > kMaxLine) Fail(file, lineIndex, line, "a line longer than 255 bytes");
    if (!CrsAreCollectable(line)) Fail(file, lineIndex, line, "a line holds a CR that ends a line");
    std::set<std::size_t> next;
    for (const std::size_t start : starts) next.merge(NextStarts(data, start, line));
    if (next.empty())
      Fail(file, lineIndex, line, "the line is not the file's next bytes under the line-end rules");
    const bool atEnd = files.AtEndOfFile(kInput, kPlace);
    std::erase_if(next, [&](std::size_t start) { return atEnd != (start == data.size()); });
    if (next.empty())
      Fail(file, lineIndex, line, "AtEndOfFile disagrees with what is left of the file");
    starts = std::move(next);
    if (files.AtEndOfFile(kViewedInput, kPlace))
      Fail(file, lineIndex, line, "the viewed reading ends early");
    if (files.ReadTextLineView(kViewedInput, kPlace).Bytes() != line)
      Fail(file, lineIndex, line, "ReadTextLineView differs");
    ++lineIndex;
  }
  if (!files.AtEndOfFile(kViewedInput, kPlace))
    Fail(file, lineIndex, "", "the viewed reading goes on further");
  if (files.CountTextLines(kCountedInput, kPlace, kPlace) != lineIndex) {
    Fail(file, lineIndex, "", "CountTextLines counts otherwise than the lines read");
  }
  if (!starts.contains(data.size()))
    Fail(file, lineIndex, "", "AtEndOfFile true before the file's end");
  CheckSmallBlocks(file, lines);
  try {
    files.ReadTextLine(kInput, line, kPlace);
  } catch (const RunTimeError& failure) {
    if (failure.errorNumber() != error::kInputPastEnd)
      Fail(file, lineIndex, line, "a read at the end is not error 62");
    if (files.CloseAll()) Fail(file, lineIndex, "", "closing the inputs failed");
    return;
  }
  Fail(file, lineIndex, line, "a read at the end delivered a line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(bytes), size);
  const ScratchFolder& folder = ProcessScratchFolder();
  folder.Empty();
  const CurrentFolder inFolder(folder.path());
  WriteFileBytes("IN", file);
  try {
    CheckReading(file);
  } catch (const RunTimeError& failure) {
    std::fprintf(stderr, "run-time error %d at %d reading a plain file\n", failure.errorNumber(),
                 failure.failPosition());
    Fail(file, 0, "", "reading a readable file raised a run-time error");
  }
  return 0;
}
