// Requests to stop that arrive from outside the run's thread. Signal handlers
// only set these flags; the run acts on them at its own points, so every end
// goes through the frame's one close path.
#pragma once

#include <csignal>

#include "run_control/run_time_error.h"

namespace stop_request {

// breakPending: set by the break key (the terminal's interrupt). Only the
// console's PrintText and PrintNumber look at it (they raise RunHalted(130)).
inline volatile std::sig_atomic_t breakPending = 0;

// The number of a termination signal (SIGTERM, SIGHUP, SIGQUIT) that arrived,
// or 0. Long-running steps (block reads and writes, key waits) poll it.
inline volatile std::sig_atomic_t terminationSignal = 0;

// Safe inside a signal handler.
inline void RequestBreak() noexcept { breakPending = 1; }
inline void RequestTermination(int signalNumber) noexcept { terminationSignal = signalNumber; }

inline constexpr int kBreakExitStatus = 130;

// Raises RunHalted(128 + signal) when a termination signal has arrived.
inline void ThrowIfTerminationRequested() {
  if (const int signalNumber = terminationSignal; signalNumber != 0) {
    throw RunHalted(128 + signalNumber);
  }
}

// For tests and for a fresh run: no request pending.
inline void ClearStopRequests() noexcept {
  breakPending = 0;
  terminationSignal = 0;
}

}  // namespace stop_request
