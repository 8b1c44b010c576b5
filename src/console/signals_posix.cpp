#include <signal.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "console/signals.h"
#include "console/terminal.h"
#include "run_control/stop_request.h"

namespace signals {
namespace {

volatile std::sig_atomic_t redrawRequested = 0;

constexpr std::array<int, 7> kWatchedSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                                SIGTSTP, SIGCONT, SIGWINCH};

// A fault ends the process with the signal's default action (a core dump,
// say) once the terminal is given back.
constexpr std::array<int, 5> kFaultSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Ignored, so that the failing write reports them as a run-time error and the
// run ends through its close path instead of being killed on the spot: a
// part that is a pipe whose reader has gone (EPIPE, error 51), and a part
// that reaches the process's file-size limit (EFBIG, error 61).
constexpr std::array<int, 2> kIgnoredSignals = {SIGPIPE, SIGXFSZ};

// The actions found at installation, put back by ~SignalWatch: the watched
// signals, then the fault signals, then the ignored ones.
std::array<struct sigaction, kWatchedSignals.size() + kFaultSignals.size() + kIgnoredSignals.size()>
    previousActions;
constexpr std::size_t kFirstIgnoredAction = kWatchedSignals.size() + kFaultSignals.size();

void OnBreak(int) { stop_request::RequestBreak(); }

void OnTermination(int signalNumber) { stop_request::RequestTermination(signalNumber); }

// The suspend key: the shell gets a usable terminal while the process is
// stopped. The stop itself is SIGTSTP's default action, so that the shell
// sees its job stopped by the suspend key: the default is put in for the
// moment, the signal (held back while its handler runs) let through and
// raised again. Execution continues here after SIGCONT, whose handler takes
// the terminal again. A process nobody could continue (one of an orphaned
// process group) is not stopped at all; then the terminal is taken back here.
void OnSuspend(int) {
  const int savedErrno = errno;
  terminal::GiveBackForSuspend();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspendOnly;
  sigemptyset(&suspendOnly);
  sigaddset(&suspendOnly, SIGTSTP);
  sigset_t held;
  sigprocmask(SIG_UNBLOCK, &suspendOnly, &held);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &held, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  terminal::TakeBackAfterResume();
  errno = savedErrno;
}

// Also reached when someone else stopped and continued the process: the
// shell may have put its own modes on the terminal meanwhile.
void OnContinue(int) {
  const int savedErrno = errno;
  terminal::TakeBackAfterResume();
  redrawRequested = 1;
  errno = savedErrno;
}

void OnResize(int) { redrawRequested = 1; }

// Installed with SA_RESETHAND, so raising the signal again takes the
// default action.
void OnFault(int signalNumber) {
  terminal::GiveBackForSuspend();
  raise(signalNumber);
}

using Handler = void (*)(int);

Handler HandlerFor(int signalNumber) {
  switch (signalNumber) {
    case SIGINT:
      return OnBreak;
    case SIGTSTP:
      return OnSuspend;
    case SIGCONT:
      return OnContinue;
    case SIGWINCH:
      return OnResize;
    default:
      return OnTermination;
  }
}

void Install(int signalNumber, Handler handler, int flags, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, &previous);
}

}  // namespace

SignalWatch::SignalWatch() {
  for (std::size_t i = 0; i < kWatchedSignals.size(); ++i) {
    const int signalNumber = kWatchedSignals[i];
    // No SA_RESTART for the break and the termination signals: a blocking
    // read of a slow input must come back with EINTR so the run can look at
    // the request. Suspend and redraw may restart what they interrupted.
    const bool wakesReads =
        HandlerFor(signalNumber) == OnBreak || HandlerFor(signalNumber) == OnTermination;
    Install(signalNumber, HandlerFor(signalNumber), wakesReads ? 0 : SA_RESTART,
            previousActions[i]);
  }
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
    Install(kFaultSignals[i], OnFault, SA_RESETHAND, previousActions[kWatchedSignals.size() + i]);
  }
  for (std::size_t i = 0; i < kIgnoredSignals.size(); ++i) {
    Install(kIgnoredSignals[i], SIG_IGN, 0, previousActions[kFirstIgnoredAction + i]);
  }
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < kWatchedSignals.size(); ++i) {
    sigaction(kWatchedSignals[i], &previousActions[i], nullptr);
  }
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
    sigaction(kFaultSignals[i], &previousActions[kWatchedSignals.size() + i], nullptr);
  }
  for (std::size_t i = 0; i < kIgnoredSignals.size(); ++i) {
    sigaction(kIgnoredSignals[i], &previousActions[kFirstIgnoredAction + i], nullptr);
  }
}

std::span<const int> WatchedSignals() { return kWatchedSignals; }

bool TakeRedrawRequest() noexcept {
  if (redrawRequested == 0) return false;
  redrawRequested = 0;
  return true;
}

bool ActionPending() noexcept {
  return redrawRequested != 0 || stop_request::terminationSignal != 0;
}

}  // namespace signals
