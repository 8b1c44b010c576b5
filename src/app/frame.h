// The frame of the process: the host checks, the taking over of screen and
// keyboard, the fresh run state, the run itself, the report of a run-time
// error and the one way out that closes every file and gives the terminal
// back. The run is handed in, so the console does not depend on what it runs.
#pragma once

#include <functional>

#include "app/command_line.h"
#include "numtext/text.h"
#include "run_control/run_time_error.h"

class Console;
class FileTable;
class ScreenConsole;

// The whole work of the process between its start and its end.
using RunProcedure = std::function<void(Console& console, FileTable& files)>;

// The places of the frame that can fail, shown after "at pgm-ctr:". The
// frame's places lie from 300 to 399 and keep their values for good.
namespace fail_place {
// The report's own numbers: padded texts of whole numbers, which cannot fail.
inline constexpr FailPlace kReportText{301};
// The run ran out of memory where no file operation could say so.
inline constexpr FailPlace kRunOutOfMemory{302};
// The run stopped with a failure that carries no number of its own.
inline constexpr FailPlace kRunUnexpectedFailure{303};
}  // namespace fail_place

inline constexpr int kNormalExitStatus = 0;
// A terminal of fewer than 25 rows or 40 columns.
inline constexpr int kScreenTooSmallExitStatus = 1;
// A run that went well, but whose final screen could not be printed.
inline constexpr int kScreenLostExitStatus = 1;

// The screen width for a terminal of `rows` by `columns`: 80 from 80
// columns on, 40 from 40 to 79; 0 when it is too small for the screen
// (fewer than 25 rows or 40 columns).
int ScreenWidthForTerminal(int rows, int columns);

// Runs the process: host checks (their message at the cursor, exit status
// 1), a terminal too small for the screen (a message on standard error,
// exit status 1), then the screen and keyboard taken over, the typed-ahead
// arguments of `commandLine` queued, ResetRunState, `run`, and EndRun.
// Gives the exit status: 0 after a normal end, the error number after a
// run-time error, RunHalted's status after a break (130), a termination
// signal (128 + its number) or a halt of the run; 1 in place of 0 when
// the final screen could not be printed on standard output. Never throws.
int StartRun(const CommandLine& commandLine, const RunProcedure& run);

// The fresh state of a run: every file closed, no break pending.
void ResetRunState(FileTable& files);

// The report row: "Error", the padded errorNumber, " at pgm-ctr:", the padded
// failPosition; for error 53 at 791 "Error 53  at pgm-ctr: 791 ".
Text ErrorReportText(int errorNumber, int failPosition);

// Reports a run-time error on the screen: a line end first (even at column
// 1), then the report row written without the overflow rule and without the
// break check, and no line end after it.
void ReportRunTimeError(ScreenConsole& console, const RunTimeError& failure);

// The end of every run: closes every file, ignoring what the closing
// reports, and leaves the screen as it is.
void EndRun(FileTable& files);
