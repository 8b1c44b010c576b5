// Fuzz target: the restart check over arbitrary programs held in memory.
//
// The data is the typed limit, an LF, and the program's bytes, as for the
// split's target; programs of an odd length are checked with --safe-cuts.
//
// Invariants:
// - the check returns a report, or stops with the run-time error the split
//   itself stops with; nothing else is thrown;
// - it writes nothing: no file is created, emptied or written, and every
//   file it opened is closed;
// - its plan is the split: the parts it reports are, in name, size, line
//   count and first lines, the parts the split (with the same cuts) writes,
//   and its cuts follow the last input line of every part but the last;
// - without --safe-cuts, the report of the walk that starts on the cuts
//   guessed from the limit is the one of the walk that waits for the plan;
// - the text and JSON reports can be made of every report.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/string_key_source.h"
#include "memory_file_system.h"
#include "restart_check/cut_guess.h"
#include "restart_check/json_report.h"
#include "restart_check/plan_progress.h"
#include "restart_check/restart_walk.h"
#include "restart_check/run_check.h"
#include "restart_check/safe_cut_policy.h"
#include "restart_check/start_state_advice.h"
#include "restart_check/text_report.h"
#include "run_control/run_time_error.h"
#include "split/run_split.h"
#include "textfile/file_table.h"
#include "typed_case.h"

namespace {

constexpr const char* kInput = "PROG.NC";

struct Case : TypedCase {
  bool safeCuts = false;
};

Case CaseFromData(std::string_view data) {
  Case fuzzCase{TypedCaseFromData(data)};
  fuzzCase.safeCuts = data.size() % 2 == 1;
  return fuzzCase;
}

[[noreturn]] void Fail(const Case& fuzzCase, const char* invariant,
                       const std::string& detail = "") {
  std::fprintf(stderr, "check invariant broken: %s\n", invariant);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::fprintf(stderr, "  typed limit \"%s\", input of %zu bytes%s\n", fuzzCase.typedLimit.c_str(),
               fuzzCase.input.size(), fuzzCase.safeCuts ? ", safe cuts" : "");
  std::abort();
}

// How a run ended: with its parts, or with a run-time error's number.
struct Ending {
  std::optional<int> errorNumber;
};

// The split as the program runs it, over its own copy of the input.
Ending Split(const Case& fuzzCase, MemoryFileSystem& files) {
  ScreenModel screen(80);
  StringKeySource keys(std::string(kInput) + "\r" + fuzzCase.typedLimit + "\r");
  ScreenConsole console(screen, keys);
  FileTable table(files);
  try {
    if (fuzzCase.safeCuts) {
      SafeCutPolicy policy(files, WalkSettings{});
      RunSplitWithCuts(console, table, policy);
    } else {
      RunSplit(console, table);
    }
  } catch (const RunTimeError& failure) {
    static_cast<void>(table.CloseAll());
    return {failure.errorNumber()};
  } catch (const RunHalted&) {
    static_cast<void>(table.CloseAll());  // the thousandth part: parts 1 to 999 stand
  }
  return {};
}

// The line ends of `bytes` (a part's lines end in CR LF; no line holds a CR).
std::uint64_t LineEnds(const std::string& bytes) {
  std::uint64_t count = 0;
  for (const char c : bytes) count += c == '\r';
  return count;
}

// The first `lines` lines of `bytes` as the plan keeps them: up to the CR
// that ends the last of them.
std::string FirstLines(const std::string& bytes, std::size_t lines) {
  std::size_t end = 0;
  for (std::size_t seen = 0; seen < lines && end < bytes.size(); ++end) {
    if (bytes[end] == '\r') ++seen;
  }
  return bytes.substr(0, end);
}

void ComparePlanWithSplit(const Case& fuzzCase, const CheckReport& report,
                          const MemoryFileSystem& written) {
  if (written.Files().size() != report.parts.size() + 1)
    Fail(fuzzCase, "the plan has another number of parts than the split",
         std::to_string(report.parts.size()) + " planned, " +
             std::to_string(written.Files().size() - 1) + " written");
  for (const PlannedPart& part : report.parts) {
    const auto file = written.Files().find(part.written.name);
    if (file == written.Files().end())
      Fail(fuzzCase, "a planned part is not written", part.written.name);
    const std::string& bytes = file->second;
    if (part.written.bytes != bytes.size() || part.written.lines != LineEnds(bytes) ||
        part.written.firstLines != FirstLines(bytes, RecordingFileSystem::kRecordedLines)) {
      Fail(fuzzCase, "a planned part differs from the written one",
           part.written.name + ": " + std::to_string(part.written.bytes) + " bytes, " +
               std::to_string(part.written.lines) + " lines planned; " +
               std::to_string(bytes.size()) + " bytes, " + std::to_string(LineEnds(bytes)) +
               " lines written; first lines planned \"" + part.written.firstLines +
               "\", written \"" + FirstLines(bytes, RecordingFileSystem::kRecordedLines) + "\"");
    }
  }
  if (report.cuts.size() + 1 != report.parts.size() && !report.parts.empty())
    Fail(fuzzCase, "a cut is not reported between two parts");
  for (std::size_t i = 0; i < report.cuts.size(); ++i) {
    if (report.cuts[i].afterLine != report.parts[i].lastLine)
      Fail(fuzzCase, "a cut does not follow the last line of its part",
           "cut " + std::to_string(i + 1) + " after line " +
               std::to_string(report.cuts[i].afterLine) + ", part ends with line " +
               std::to_string(report.parts[i].lastLine));
  }
}

// The report of the check as MakeCheckReport makes it without a cut
// policy, with a walk that waits for the plan at every cut.
CheckReport WaitingCheck(const Case& fuzzCase, MemoryFileSystem& files) {
  CheckReport report;
  report.input = kInput;
  report.limit = fuzzCase.typedLimit;
  PlanProgress progress;
  std::thread planner([&] { progress.Run(kInput, fuzzCase.typedLimit, files); });
  SplitPlan plan = WalkProgram(kInput, progress, WalkSettings{}, files, report);
  planner.join();
  report.parts = std::move(plan.parts);
  AddStartStateAdvice(report);
  return report;
}

void RunCase(const Case& fuzzCase) {
  MemoryFileSystem checked;
  checked.Files()[kInput] = fuzzCase.input;
  std::optional<CheckReport> report;
  Ending checkEnding;
  try {
    report =
        MakeCheckReport(kInput, fuzzCase.typedLimit, WalkSettings{}, checked, fuzzCase.safeCuts);
  } catch (const RunTimeError& failure) {
    checkEnding.errorNumber = failure.errorNumber();
  } catch (const std::exception& other) {
    Fail(fuzzCase, "the check threw something other than the split's own ends", other.what());
  }
  if (checked.Changes() != 0) Fail(fuzzCase, "the check changed a file");
  if (checked.Files().size() != 1) Fail(fuzzCase, "the check left a file beside the input");
  if (checked.OpenHandles() != 0) Fail(fuzzCase, "the check left a file open");

  MemoryFileSystem split;
  split.Files()[kInput] = fuzzCase.input;
  const Ending splitEnding = Split(fuzzCase, split);
  if (checkEnding.errorNumber != splitEnding.errorNumber)
    Fail(fuzzCase, "the check ended otherwise than the split",
         "check error " + std::to_string(checkEnding.errorNumber.value_or(0)) + ", split error " +
             std::to_string(splitEnding.errorNumber.value_or(0)));
  if (split.Files().at(kInput) != fuzzCase.input) Fail(fuzzCase, "the split changed its input");
  if (!report) return;
  ComparePlanWithSplit(fuzzCase, *report, split);
  if (!fuzzCase.safeCuts && GuessCuts(fuzzCase.typedLimit) &&
      JsonReport(WaitingCheck(fuzzCase, checked)) != JsonReport(*report))
    Fail(fuzzCase, "the walk on the guessed cuts reports otherwise than the walk that waits");
  if (TextReport(*report, false).empty() || JsonReport(*report).empty())
    Fail(fuzzCase, "a report came out empty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunCase(CaseFromData(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
