#include "app/frame.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/host_checks.h"
#include "console/cp866.h"
#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/signals.h"
#include "console/string_key_source.h"
#include "console/terminal.h"
#include "console/terminal_codeset.h"
#include "console/terminal_key_source.h"
#include "console/terminal_view.h"
#include "numtext/number_to_text.h"
#include "run_control/stop_request.h"
#include "textfile/file_table.h"

namespace {

// The smallest terminal that holds the screen.
constexpr int kMinimumRows = kScreenRows;
constexpr int kMinimumColumns = 40;
constexpr int kWideScreenColumns = 80;

// The screen when standard output is no terminal: printed at the end, in the
// full width.
constexpr int kPrintedScreenWidth = kWideScreenColumns;

// A terminal that reports no size (a serial line, say) is taken to be the
// screen's own size.
constexpr terminal::TerminalSize kAssumedTerminalSize{kScreenRows, kWideScreenColumns};

// The final screen for a reader of standard output: 25 lines of UTF-8, row
// 1 first, each without its trailing blanks.
std::string PrintedScreen(const ScreenModel& screen) {
  std::string printed;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string_view cells = screen.RowBytes(row);
    const std::size_t lastNonBlank = cells.find_last_not_of(' ');
    cells = cells.substr(0, lastNonBlank == std::string_view::npos ? 0 : lastNonBlank + 1);
    printed += Utf8FromCp866(cells);
    printed += '\n';
  }
  return printed;
}

// Prints the final screen on standard output, which is no terminal. A
// screen that cannot be written (a full disk, a reader gone) is said on
// standard error, and a run that would end with 0 ends with
// kScreenLostExitStatus; the parts are not touched by it. Gives the status.
int PrintFinalScreen(const ScreenModel& screen, int exitStatus) {
  const int failure = terminal::WriteOutputCheckingFailure(PrintedScreen(screen));
  if (failure == 0) return exitStatus;
  terminal::WriteError(std::string("ncsplit: cannot write the screen: ") + std::strerror(failure) +
                       "\n");
  return exitStatus == kNormalExitStatus ? kScreenLostExitStatus : exitStatus;
}

std::string TooSmallMessage(const terminal::TerminalSize& size) {
  return "ncsplit: the terminal has " + std::to_string(size.columns) + " columns and " +
         std::to_string(size.rows) + " rows; it needs at least " + std::to_string(kMinimumColumns) +
         " columns and " + std::to_string(kMinimumRows) + " rows\n";
}

// The report must never end the process in another way than the one it
// reports: whatever goes wrong while writing it is dropped.
void ReportOrDrop(ScreenConsole& console, const RunTimeError& failure) noexcept {
  try {
    ReportRunTimeError(console, failure);
  } catch (...) {
  }
}

struct RunEnd {
  int exitStatus;
  bool reported;  // a report row was written, and is the last text on the screen
};

// The run with every way it can end turned into an exit status. Failures
// that are not the system's own (no memory where no file operation could
// report it, a fault of the program) are reported as run-time errors, so
// they too end through the close path with the terminal given back.
RunEnd RunToEnd(const RunProcedure& run, ScreenConsole& console, FileTable& files) noexcept {
  try {
    run(console, files);
    return {kNormalExitStatus, false};
  } catch (const RunTimeError& failure) {
    ReportOrDrop(console, failure);
    return {failure.errorNumber(), true};
  } catch (const RunHalted& halt) {
    return {halt.exitStatus(), false};
  } catch (const std::bad_alloc&) {
    ReportOrDrop(console, RunTimeError(error::kOutOfMemory, fail_place::kRunOutOfMemory));
    return {error::kOutOfMemory, true};
  } catch (...) {
    ReportOrDrop(console, RunTimeError(error::kDeviceIoError, fail_place::kRunUnexpectedFailure));
    return {error::kDeviceIoError, true};
  }
}

// A failed host check: its message at the cursor, nothing else touched.
int EndAfterFailedHostCheck(std::string_view message, bool outputIsTerminal) {
  if (outputIsTerminal) {
    terminal::WriteOutput(message);
    return kHostCheckExitStatus;
  }
  ScreenModel screen(kPrintedScreenWidth);
  screen.WriteCharacters(message);
  return PrintFinalScreen(screen, kHostCheckExitStatus);
}

// Everything between taking over the host and giving it back.
int RunOnScreen(const CommandLine& commandLine, const RunProcedure& run, int screenWidth,
                bool outputIsTerminal) {
  ScreenModel screen(screenWidth);
  FileTable files;
  signals::SignalWatch signalWatch;
  terminal::RawMode rawMode;

  std::optional<TerminalView> view;
  if (outputIsTerminal) view.emplace(terminal::CellEncodingOfTerminal());
  const std::function<void()> redraw = [&view] {
    if (view) view->Redraw();
  };
  std::unique_ptr<KeySource> keys;
  if (terminal::InputIsTerminal()) {
    keys = std::make_unique<TerminalKeySource>(redraw);
  } else {
    keys = std::make_unique<StringKeySource>([redraw](char* buffer, std::size_t capacity) {
      return ReadStandardInput(buffer, capacity, redraw);
    });
  }
  for (const std::string& entry : commandLine.typedAhead) keys->TypeAheadLine(entry);

  ScreenConsole console(screen, *keys, view ? &*view : nullptr);
  ResetRunState(files);
  const RunEnd end = RunToEnd(run, console, files);
  EndRun(files);

  // The last frame left the cursor where the model has it; it only gets its
  // visibility back. No line end follows a report, so the cursor stands
  // right after it: the shell's prompt goes to the start of the row below,
  // as after a normal end, instead of onto the report. The screen stays.
  if (outputIsTerminal) {
    if (end.reported && screen.cursorColumn() > 1) terminal::WriteOutput("\r\n");
    terminal::ShowCursor();
  }
  rawMode.Restore();
  if (!outputIsTerminal) return PrintFinalScreen(screen, end.exitStatus);
  return end.exitStatus;
}

}  // namespace

int ScreenWidthForTerminal(int rows, int columns) {
  if (rows < kMinimumRows || columns < kMinimumColumns) return 0;
  return columns >= kWideScreenColumns ? kWideScreenColumns : kMinimumColumns;
}

int StartRun(const CommandLine& commandLine, const RunProcedure& run) {
  try {
    const bool outputIsTerminal = terminal::OutputIsTerminal();
    if (const auto message = FailedHostCheck(ReadHostFacts())) {
      return EndAfterFailedHostCheck(*message, outputIsTerminal);
    }
    int screenWidth = kPrintedScreenWidth;
    if (outputIsTerminal) {
      const terminal::TerminalSize size = terminal::OutputSize().value_or(kAssumedTerminalSize);
      screenWidth = ScreenWidthForTerminal(size.rows, size.columns);
      if (screenWidth == 0) {
        terminal::WriteError(TooSmallMessage(size));
        return kScreenTooSmallExitStatus;
      }
    }
    return RunOnScreen(commandLine, run, screenWidth, outputIsTerminal);
  } catch (...) {
    // Only the setting up can get here (no memory for the screen, say); the
    // run's own failures were reported inside.
    terminal::WriteError("ncsplit: the program could not be set up\n");
    return error::kDeviceIoError;
  }
}

void ResetRunState(FileTable& files) {
  // Whatever an earlier run left open goes; a failure closing it belongs to
  // that run, not to the one about to start.
  static_cast<void>(files.CloseAll());
  stop_request::breakPending = 0;
}

Text ErrorReportText(int errorNumber, int failPosition) {
  return JoinText({"Error", NumberToPaddedText(errorNumber, fail_place::kReportText),
                   " at pgm-ctr:", NumberToPaddedText(failPosition, fail_place::kReportText)},
                  fail_place::kReportText);
}

void ReportRunTimeError(ScreenConsole& console, const RunTimeError& failure) {
  console.EndPrintLine();
  console.WriteCharacters(ErrorReportText(failure.errorNumber(), failure.failPosition()));
}

void EndRun(FileTable& files) {
  // A failure while closing is not reported: the run has ended already, and a
  // second report would hide the first.
  static_cast<void>(files.CloseAll());
}
