// The terminal on POSIX: termios for the keyboard mode, TIOCGWINSZ for the
// size, pselect for waits that signals can interrupt. Escape sequences sent
// from here:
//   ESC [ ? 25 l   hide the cursor
//   ESC [ ? 25 h   show the cursor
// (the screen itself is drawn by terminal_view.cpp).
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/signals.h"
#include "console/terminal.h"

namespace terminal {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
// Also gives the terminal its own colours back (ESC [ 0 m) whenever the
// cursor is given back: at the end of the run and on a suspend.
constexpr std::string_view kShowCursor = "\x1b[0m\x1b[?25h";

// Written once by RawMode before anything can read them from a handler.
struct termios foundModes {};
struct termios runModes {};
// Set while the run's modes are on the terminal / the cursor is hidden by us.
volatile std::sig_atomic_t modesTaken = 0;
volatile std::sig_atomic_t cursorHidden = 0;

// Only write(2): this is also called from the suspend handler. Gives 0, or
// the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// TCSADRAIN: the frame written just before is shown in the old modes, and
// keys typed ahead stay in the queue (TCSAFLUSH would discard them).
void SetModes(const struct termios& modes) noexcept {
  while (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

void EnsureStandardStreamsOpen() noexcept {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free number, which is this stream's.
    const int opened = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != stream && opened >= 0) close(opened);
  }
}

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::optional<TerminalSize> OutputSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_row, size.ws_col};
}

RawMode::RawMode() {
  if (!InputIsTerminal() || tcgetattr(STDIN_FILENO, &foundModes) != 0) return;
  runModes = foundModes;
  // Input: CR arrives as CR (no ICRNL), all 8 bits of a byte pass (no
  // ISTRIP, no INPCK), a line break is no interrupt (no BRKINT), and Ctrl-S
  // and Ctrl-Q are keys like any other instead of stopping the output (no IXON).
  runModes.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // Characters of 8 bits.
  runModes.c_cflag |= CS8;
  // Keys one at a time (no ICANON) and without echo (no ECHO): the screen
  // model does the echo. No IEXTEN, so Ctrl-V and Ctrl-O are keys too. ISIG
  // stays on: the interrupt key must reach the process as SIGINT, the break
  // key, at any moment, and the suspend and quit keys keep their signals.
  // NOFLSH: those keys must not flush the queues, or keys typed ahead and the
  // frame being written would be lost.
  runModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  runModes.c_lflag |= NOFLSH;
  // A read returns as soon as one byte is there; reads only follow a wait.
  runModes.c_cc[VMIN] = 1;
  runModes.c_cc[VTIME] = 0;
  // Output processing (OPOST) stays as found: the program's own writes are
  // escape sequences and cursor moves, which it does not touch.
  SetModes(runModes);
  modesTaken = 1;
}

RawMode::~RawMode() { Restore(); }

void RawMode::Restore() noexcept {
  if (modesTaken == 0) return;
  modesTaken = 0;
  SetModes(foundModes);
}

void NoteCursorHidden(bool hidden) noexcept { cursorHidden = hidden ? 1 : 0; }

void ShowCursor() noexcept {
  cursorHidden = 0;
  WriteOutput(kShowCursor);
}

void DiscardTypedInput() noexcept {
  if (modesTaken != 0) tcflush(STDIN_FILENO, TCIFLUSH);
}

void GiveBackForSuspend() noexcept {
  if (cursorHidden != 0) WriteAll(STDOUT_FILENO, kShowCursor);
  if (modesTaken != 0) SetModes(foundModes);
}

void TakeBackAfterResume() noexcept {
  if (modesTaken != 0) SetModes(runModes);
  if (cursorHidden != 0) WriteAll(STDOUT_FILENO, kHideCursor);
}

void WriteOutput(std::string_view bytes) noexcept { WriteAll(STDOUT_FILENO, bytes); }
void WriteError(std::string_view bytes) noexcept { WriteAll(STDERR_FILENO, bytes); }
int WriteOutputCheckingFailure(std::string_view bytes) noexcept {
  return WriteAll(STDOUT_FILENO, bytes);
}

InputWait WaitForInput(int timeoutMilliseconds) {
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signalNumber : signals::WatchedSignals()) sigaddset(&watched, signalNumber);

  // Held back from the check until pselect, which lets them in again
  // atomically: a signal after the check interrupts the wait instead of
  // being noticed only at the next key.
  sigset_t previousMask;
  sigprocmask(SIG_BLOCK, &watched, &previousMask);
  InputWait result = InputWait::kInterrupted;
  if (!signals::ActionPending()) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    struct timespec timeout {};
    timeout.tv_sec = timeoutMilliseconds / 1000;
    timeout.tv_nsec = static_cast<long>(timeoutMilliseconds % 1000) * 1000000L;
    const int ready = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr,
                              timeoutMilliseconds < 0 ? nullptr : &timeout, &previousMask);
    if (ready > 0) {
      result = InputWait::kReady;
    } else if (ready == 0) {
      result = InputWait::kTimedOut;
    } else if (errno != EINTR) {
      // An input that cannot be waited on is read instead; the read reports
      // its end or failure.
      result = InputWait::kReady;
    }
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  return result;
}

std::optional<std::size_t> ReadInput(char* buffer, std::size_t capacity) {
  const ssize_t count = read(STDIN_FILENO, buffer, capacity);
  if (count >= 0) return static_cast<std::size_t>(count);
  if (errno == EINTR || errno == EAGAIN) return std::nullopt;
  // EIO and the like: a terminal that hung up, or a background read that is
  // refused. No more keys will come.
  return 0;
}

}  // namespace terminal
