// Fuzz target: the whole run over arbitrary input bytes and a typed limit.
//
// The data is the typed limit, an LF, and the input file's bytes; data
// without an LF in its first 64 bytes is all input, typed with an empty
// limit. Only the characters 32 to 126 of the limit are typed (the others
// cannot be). The run works in a scratch folder on a ScreenConsole whose
// keys are the input's name, the limit and their Enters. Inputs of an odd
// length are run with the tracking of every line as it comes, the others
// with the tracking left for later.
//
// Invariants:
// - the run returns, or stops with one of the ends the input can cause
//   (error 6 for a limit beyond a Number, the halt before a thousandth part);
//   nothing else is thrown;
// - the parts on disk are exactly those of the model (split_run_model.h):
//   every part but the first begins with the nine header lines, every part
//   but the last ends with the two trailer lines, block numbers run on
//   without gaps inside a part, and the copied lines together are the input
//   lines in order, renumbered from the third; also when the run stops;
// - the input is unchanged and nothing but it and the parts is in the folder;
// - every file is closed when the run returns, and after CloseAll when it
//   stops; a normal end shows the closing text.
#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "run_control/run_time_error.h"
#include "run_control/stop_request.h"
#include "split/run_split.h"
#include "split_run_model.h"
#include "support/scratch_folder.h"
#include "textfile/file_table.h"
#include "typed_case.h"

namespace {

constexpr FailPlace kPlace{900};

// Row 12 from column 30 after a normal end: "  Гуляй...       !!!" in code
// page 866 (Г 0x83, у 0xE3, л 0xAB, я 0xEF, й 0xA9).
constexpr std::string_view kClosingText = "  \x83\xE3\xAB\xEF\xA9...       !!!";

using Case = TypedCase;

[[noreturn]] void Fail(const Case& fuzzCase, const char* invariant,
                       const std::string& detail = "") {
  std::fprintf(stderr, "split run invariant broken: %s\n", invariant);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::fprintf(stderr, "  typed limit \"%s\", input of %zu bytes\n", fuzzCase.typedLimit.c_str(),
               fuzzCase.input.size());
  std::abort();
}

// The number of file descriptors the process holds open.
int OpenDescriptorCount() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) std::abort();
  int count = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(folder);
  return count - 1;  // the descriptor of the listing itself
}

std::vector<Text> InputLines(const Case& fuzzCase) {
  std::vector<Text> lines;
  FileTable files;
  files.OpenInput(1, "IN", kPlace);
  while (!files.AtEndOfFile(1, kPlace)) {
    if (lines.size() > fuzzCase.input.size()) Fail(fuzzCase, "reading the input does not advance");
    files.ReadTextLine(1, lines.emplace_back(), kPlace);
  }
  if (files.CloseAll()) Fail(fuzzCase, "closing the input failed");
  return lines;
}

std::string Visible(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    if (c >= 32 && c <= 126) {
      shown += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
      shown += escape;
    }
  }
  return shown;
}

void ComparePart(const Case& fuzzCase, int partNumber, const std::string& actual,
                 const std::string& expected) {
  if (actual == expected) return;
  std::size_t first = 0;
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first])
    ++first;
  const std::size_t from = first < 40 ? 0 : first - 40;
  Fail(fuzzCase, "a part differs from what the rules give",
       PartName(partNumber) + " differs at byte " + std::to_string(first) + "\n  written:  ..." +
           Visible(std::string_view(actual).substr(from, 120)) + "\n  expected: ..." +
           Visible(std::string_view(expected).substr(from, 120)));
}

void CheckFolder(const Case& fuzzCase, const ExpectedRun& expected) {
  std::vector<std::string> names = {"IN"};
  for (int part = 1; part <= static_cast<int>(expected.parts.size()); ++part)
    names.push_back(PartName(part));
  std::sort(names.begin(), names.end());
  const std::vector<std::string> found = FileNamesIn(".");
  if (found != names) {
    std::string listed;
    for (const std::string& name : found) listed += name + " ";
    Fail(fuzzCase, "the folder holds other files than the input and the parts", "found: " + listed);
  }
  if (ReadFileBytes("IN") != fuzzCase.input) Fail(fuzzCase, "the input was changed");
  for (int part = 1; part <= static_cast<int>(expected.parts.size()); ++part) {
    ComparePart(fuzzCase, part, ReadFileBytes(PartName(part)),
                expected.parts[static_cast<std::size_t>(part) - 1]);
  }
}

void RunCase(const Case& fuzzCase) {
  const ScratchFolder& folder = ProcessScratchFolder();
  folder.Empty();
  const CurrentFolder inFolder(folder.path());
  WriteFileBytes("IN", fuzzCase.input);
  const ExpectedRun expected = ModelSplitRun(InputLines(fuzzCase), fuzzCase.typedLimit);

  stop_request::ClearStopRequests();
  ScreenModel screen(80);
  StringKeySource keys("IN\r" + fuzzCase.typedLimit + "\r");
  ScreenConsole console(screen, keys);
  const int descriptorsBefore = OpenDescriptorCount();
  ExpectedRun::End end = ExpectedRun::End::kNormal;
  int number = 0;
  {
    FileTable files;
    try {
      // Both ways of tracking must give the parts of the model; the input's
      // length picks one, so that each meets every kind of input.
      RunSplitTracking(
          console, files,
          fuzzCase.input.size() % 2 == 0 ? TrackingMode::kLeftForLater : TrackingMode::kEveryLine);
      if (OpenDescriptorCount() != descriptorsBefore)
        Fail(fuzzCase, "files left open after a normal end");
    } catch (const RunTimeError& failure) {
      end = ExpectedRun::End::kRunTimeError;
      number = failure.errorNumber();
    } catch (const RunHalted& halt) {
      end = ExpectedRun::End::kHalted;
      number = halt.exitStatus();
    } catch (const std::exception& other) {
      Fail(fuzzCase, "the run threw something other than its own ends", other.what());
    }
    if (end != ExpectedRun::End::kNormal) {
      static_cast<void>(files.CloseAll());  // as the frame does
      if (OpenDescriptorCount() != descriptorsBefore)
        Fail(fuzzCase, "files left open after CloseAll");
    }
  }
  if (end != expected.end || number != expected.number) {
    Fail(fuzzCase, "the run ended otherwise than the rules give",
         "ended " + std::to_string(static_cast<int>(end)) + "/" + std::to_string(number) +
             ", expected " + std::to_string(static_cast<int>(expected.end)) + "/" +
             std::to_string(expected.number));
  }
  if (end == ExpectedRun::End::kNormal &&
      screen.RowBytes(12).substr(29, kClosingText.size()) != kClosingText) {
    Fail(fuzzCase, "a normal end without the closing text on row 12");
  }
  CheckFolder(fuzzCase, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunCase(TypedCaseFromData(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
