// The signals the run watches. Their handlers only set flags (the stop
// requests of stop_request.h and the redraw request below); the run acts on
// them in its own thread. The one exception is the suspend key, whose handler
// gives the terminal back before the process stops (terminal.h), because the
// process cannot act on anything while it is stopped; the same for the
// signals of a fault, after which the process cannot go on at all.
//
//   SIGINT                   the break key: stop_request::RequestBreak only
//   SIGTERM, SIGHUP, SIGQUIT stop_request::RequestTermination(signal)
//   SIGTSTP                  terminal given back, then the default stop
//   SIGCONT                  terminal taken again, redraw requested
//   SIGWINCH                 redraw requested
//   SIGPIPE                  ignored: a screen or part that cannot be written
//                            fails its write instead of killing the process
//   SIGXFSZ                  ignored: a part over the file-size limit is error 61
//   SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL
//                            terminal given back, then the default action
//
// On Windows (signals_win32.cpp) the console's control events take the
// place of the signals, to the same ends.
#pragma once

#include <span>

namespace signals {

// Installs the handlers for its lifetime and puts back the previous ones when
// destroyed.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
};

// The signal numbers that SignalWatch handles (terminal.h holds them back
// around its check-then-wait step).
std::span<const int> WatchedSignals();

// True once after the screen must be drawn again in full (the process was
// continued, or the terminal changed size); clears the request.
bool TakeRedrawRequest() noexcept;

// True while something is pending that a key wait must return for: a
// termination request or a redraw request.
bool ActionPending() noexcept;

}  // namespace signals
