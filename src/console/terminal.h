// The terminal the program runs on: whether the standard streams are one,
// its size, its raw keyboard mode, and plain byte I/O on the standard streams.
// Everything platform-specific about the screen and keyboard sits behind
// these few calls (terminal_posix.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// Opens /dev/null in place of a standard stream that the process was
// started without, so that no file the run opens can take its number and
// receive the screen or be read as keys.
void EnsureStandardStreamsOpen() noexcept;

bool InputIsTerminal();
bool OutputIsTerminal();

struct TerminalSize {
  int rows;
  int columns;
};

// The size of the terminal on standard output; nullopt when it reports none
// (a serial line without a size, or no terminal at all).
std::optional<TerminalSize> OutputSize();

// Keyboard mode for the whole run: keys arrive one at a time without echo,
// while the interrupt, quit and suspend keys still raise their signals.
// Restores the modes found at construction when destroyed or on Restore(),
// once only; the signal handlers use GiveBackForSuspend/TakeBackAfterResume.
class RawMode {
 public:
  // Takes the keyboard when standard input is a terminal, else does nothing.
  RawMode();
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  void Restore() noexcept;
};

// Frames drawn on standard output hide and show the cursor themselves; they
// record here whether they left it hidden, for the suspend path.
void NoteCursorHidden(bool hidden) noexcept;
// Makes the cursor visible where it stands, as it was found at start.
void ShowCursor() noexcept;

// Drops the keys typed on the terminal and not yet read, so they reach
// neither the run nor the shell after it. Nothing when input is no terminal.
void DiscardTypedInput() noexcept;

// Safe inside a signal handler (only tcsetattr and write): before stopping
// or dying, the terminal gets back the modes and cursor found at start;
// after continuing, the run's modes are set again. Do nothing when not taken.
void GiveBackForSuspend() noexcept;
void TakeBackAfterResume() noexcept;

// Writes all of `bytes` to standard output, retrying short writes and EINTR.
// A screen that cannot be written is not an error of the run: failures are
// dropped (a closed pipe, a hung-up terminal).
void WriteOutput(std::string_view bytes) noexcept;
// The same on standard error, for messages about the program's own use.
void WriteError(std::string_view bytes) noexcept;
// As WriteOutput, for the printed screen, whose loss the user must learn of:
// gives 0, or the errno number of the write that failed.
int WriteOutputCheckingFailure(std::string_view bytes) noexcept;

enum class InputWait {
  kReady,        // standard input has bytes, or its end, to read
  kInterrupted,  // a signal arrived or an action is pending (see signals.h)
  kTimedOut,     // nothing within the time asked for
};

// Waits for standard input. timeoutMilliseconds < 0 waits without limit.
// The check for a pending signal action and the start of the wait are one
// step, so a signal arriving in between is never missed.
InputWait WaitForInput(int timeoutMilliseconds);

// Reads what is there now from standard input, at most `capacity` bytes,
// after WaitForInput answered kReady. 0 means the input's end (or a terminal
// that is gone); an interrupted read gives nullopt.
std::optional<std::size_t> ReadInput(char* buffer, std::size_t capacity);

}  // namespace terminal
