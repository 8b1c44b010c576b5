// The events from outside the run on Windows. The console's control handler
// runs in a thread of its own, so it only sets the flags of stop_request.h
// and wakes a key wait; the run acts on them in its own thread.
//
//   Ctrl-C, Ctrl-Break        the break key: stop_request::RequestBreak only
//   the console window closed stop_request::RequestTermination(1), as a
//                             terminal hung up on POSIX, so the exit status is
//                             the same (129)
//   log-off, shut-down        stop_request::RequestTermination(15) (143)
//   a fault of the program    the console given back, then the system's own
//                             handling
//
// The system's questions about a drive that is not ready or a medium that
// cannot be read are turned off for the run (SetErrorMode): the call that
// met the failure fails, and its number is reported as a run-time error.
#include <windows.h>

#include <csignal>

#include "console/signals.h"
#include "console/terminal.h"
#include "run_control/stop_request.h"

namespace signals {
namespace {

// The numbers the same requests carry on POSIX (SIGHUP, SIGTERM).
constexpr int kHangUpNumber = 1;
constexpr int kTerminationNumber = 15;

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
UINT previousErrorMode = 0;

// After a close, log-off or shut-down the system ends the process once the
// handler returns (or after a few seconds). The handler therefore waits
// here, and the run's thread, woken from its key wait, closes every file,
// gives the console back and ends the process itself with its status.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      stop_request::RequestBreak();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      stop_request::RequestTermination(event == CTRL_CLOSE_EVENT ? kHangUpNumber
                                                                 : kTerminationNumber);
      terminal::WakeInputWait();
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

LONG WINAPI OnFault(EXCEPTION_POINTERS* fault) {
  terminal::GiveBackForSuspend();
  return previousFilter != nullptr ? previousFilter(fault) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

SignalWatch::SignalWatch() {
  previousErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  previousFilter = SetUnhandledExceptionFilter(OnFault);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

SignalWatch::~SignalWatch() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  SetUnhandledExceptionFilter(previousFilter);
  SetErrorMode(previousErrorMode);
}

// No signal is held back around a key wait here: the wait has the wake
// event beside it (terminal_win32.cpp).
std::span<const int> WatchedSignals() { return {}; }

// The console keeps its cells whatever happens to the process, so nothing
// ever asks for the screen to be drawn again.
bool TakeRedrawRequest() noexcept { return false; }

bool ActionPending() noexcept { return stop_request::terminationSignal != 0; }

}  // namespace signals
