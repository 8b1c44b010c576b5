// The terminal on Windows: the console of the process. The screen is drawn
// into the console's cells (WriteConsoleOutputW, UTF-16, so code page 866
// shows as its own letters whatever the console's code page), the keys come
// as input records (ReadConsoleInputW) and are handed on as the bytes a
// terminal would send for them, so that one key decoder serves both systems:
//   Enter CR, Backspace 8, Escape ESC NUL, Left arrow ESC [ D, and the
//   printable ASCII characters and control codes as themselves
// (key_records_win32.h).
// Standard streams that are no console (pipes, files) are read and written
// as plain bytes, never translated: a CR of a piped key must reach the key
// reader as it is.
#include <windows.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "console/cp866.h"
#include "console/key_records_win32.h"
#include "console/signals.h"
#include "console/terminal.h"

namespace terminal {
namespace {

// Light grey on black, the one colour of every cell.
constexpr WORD kTextColour = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

HANDLE InputHandle() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE OutputHandle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// What the console had when the run took it, given back at every way out.
// Written once by RawMode before a control handler can read them.
DWORD foundInputMode = 0;
CONSOLE_CURSOR_INFO foundCursor{};
WORD foundAttributes = 0;
std::atomic<bool> modesTaken{false};
std::atomic<bool> cursorTaken{false};

// Bytes of keys read from the console and not yet handed on (a key held down
// may come as one record with a large repeat count). Only the run's thread
// touches them.
std::string heldBytes;

// Set by WakeInputWait; a key wait returns when it is. Never reset: it only
// ever asks the run to end.
HANDLE wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

void SetCursorVisible(bool visible) {
  CONSOLE_CURSOR_INFO cursor = foundCursor;
  if (cursor.dwSize == 0) cursor.dwSize = 25;
  cursor.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(OutputHandle(), &cursor);
}

void GiveConsoleBack() noexcept {
  if (cursorTaken.load()) {
    SetConsoleCursorInfo(OutputHandle(), &foundCursor);
    SetConsoleTextAttribute(OutputHandle(), foundAttributes);
  }
  if (modesTaken.load()) SetConsoleMode(InputHandle(), foundInputMode);
}

// The errno numbers for the failures a write of the screen may meet, as the
// frame says them with strerror: a full disk, a reader gone, access denied;
// any other is an input/output error.
struct WriteFailure {
  DWORD failure;  // GetLastError
  int errnoNumber;
};

constexpr WriteFailure kWriteFailures[] = {
    {ERROR_DISK_FULL, ENOSPC}, {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},    {ERROR_ACCESS_DENIED, EACCES},
};

int ErrnoOfLastFailure() {
  const DWORD failure = GetLastError();
  for (const WriteFailure& row : kWriteFailures) {
    if (row.failure == failure) return row.errnoNumber;
  }
  return EIO;
}

// UTF-8 text on a console goes in as UTF-16, so that its letters show
// whatever code page the console has. No memory for the UTF-16 text is a
// failure like any other to write the screen. Gives 0 or an errno number.
int WriteConsoleUtf16(HANDLE handle, std::string_view bytes) noexcept {
  try {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0) return bytes.empty() ? 0 : EILSEQ;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        length);
    std::wstring_view left = wide;
    while (!left.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, left.data(), static_cast<DWORD>(left.size()), &written, nullptr)) {
        return ErrnoOfLastFailure();
      }
      if (written == 0) return EIO;
      left.remove_prefix(written);
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

// Text for the console may hold colour sequences (the restart check's
// report): the console reads them as such while the text is written
// (virtual-terminal processing, Windows 10 and later) and gets its own mode
// back afterwards.
int WriteConsoleText(HANDLE handle, std::string_view bytes) noexcept {
  DWORD mode = 0;
  const bool modeChanged =
      GetConsoleMode(handle, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
      SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  const int failure = WriteConsoleUtf16(handle, bytes);
  if (modeChanged) SetConsoleMode(handle, mode);
  return failure;
}

// Gives 0 or an errno number for the failure.
int WriteAll(HANDLE handle, std::string_view bytes) noexcept {
  if (IsConsole(handle)) return WriteConsoleText(handle, bytes);
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      return ErrnoOfLastFailure();
    }
    if (written == 0) return EIO;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace

void EnsureStandardStreamsOpen() noexcept {
  for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    const HANDLE null =
        CreateFileW(L"NUL", stream == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(stream, null);
  }
}

bool InputIsTerminal() { return IsConsole(InputHandle()); }
bool OutputIsTerminal() { return IsConsole(OutputHandle()); }

// The console's window, not its buffer: the screen stands in what is seen.
std::optional<TerminalSize> OutputSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(OutputHandle(), &info)) return std::nullopt;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return std::nullopt;
  return TerminalSize{rows, columns};
}

// Keys one at a time, without echo (the screen model does the echo), and no
// mouse or window events. Processed input stays on: Ctrl-C and Ctrl-Break
// reach the control handler (signals_win32.cpp) as the break key, at any
// moment, instead of arriving as keys.
RawMode::RawMode() {
  if (IsConsole(OutputHandle())) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleCursorInfo(OutputHandle(), &foundCursor) &&
        GetConsoleScreenBufferInfo(OutputHandle(), &info)) {
      foundAttributes = info.wAttributes;
      cursorTaken = true;
    }
  }
  if (!IsConsole(InputHandle()) || !GetConsoleMode(InputHandle(), &foundInputMode)) return;
  DWORD runMode = foundInputMode;
  runMode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                 ENABLE_WINDOW_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  runMode |= ENABLE_PROCESSED_INPUT;
  SetConsoleMode(InputHandle(), runMode);
  modesTaken = true;
}

RawMode::~RawMode() { Restore(); }

void RawMode::Restore() noexcept {
  GiveConsoleBack();
  modesTaken = false;
  cursorTaken = false;
}

// Every way out gives the cursor back as it was found, whatever the last
// frame left, so nothing needs to be noted.
void NoteCursorHidden(bool) noexcept {}

// The cursor as it was found, which is visible in every console but one
// that hid it on purpose.
void ShowCursor() noexcept {
  if (cursorTaken.load()) SetConsoleCursorInfo(OutputHandle(), &foundCursor);
}

void DiscardTypedInput() noexcept {
  heldBytes.clear();
  if (modesTaken.load()) FlushConsoleInputBuffer(InputHandle());
}

// No process is stopped and continued on Windows; these serve the fault
// path, which gives the console back before the process dies.
void GiveBackForSuspend() noexcept { GiveConsoleBack(); }
void TakeBackAfterResume() noexcept {}

void DrawScreen(const ScreenModel& screen, const ScreenSnapshot* shownRows, const CellEncoding&) {
  const HANDLE output = OutputHandle();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  const SHORT left = info.srWindow.Left;
  const SHORT top = info.srWindow.Top;
  SetCursorVisible(false);
  if (shownRows == nullptr) {
    // The whole window blank in the screen's colour, as a terminal's clear.
    const DWORD windowWidth = static_cast<DWORD>(info.srWindow.Right - left + 1);
    for (SHORT row = top; row <= info.srWindow.Bottom; ++row) {
      DWORD done = 0;
      FillConsoleOutputCharacterW(output, L' ', windowWidth, COORD{left, row}, &done);
      FillConsoleOutputAttribute(output, kTextColour, windowWidth, COORD{left, row}, &done);
    }
  }
  const int width = screen.screenWidth();
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width));
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string_view bytes = screen.RowBytes(row);
    if (shownRows != nullptr && (*shownRows)[row - 1] == bytes) continue;
    for (int column = 0; column < width; ++column) {
      cells[column].Char.UnicodeChar =
          static_cast<WCHAR>(ScreenGlyphFromCp866(static_cast<unsigned char>(bytes[column])));
      cells[column].Attributes = kTextColour;
    }
    const SHORT y = static_cast<SHORT>(top + row - 1);
    SMALL_RECT area{left, y, static_cast<SHORT>(left + width - 1), y};
    WriteConsoleOutputW(output, cells.data(), COORD{static_cast<SHORT>(width), 1}, COORD{0, 0},
                        &area);
  }
  SetConsoleCursorPosition(output, COORD{static_cast<SHORT>(left + screen.cursorColumn() - 1),
                                         static_cast<SHORT>(top + screen.cursorRow() - 1)});
  if (screen.cursorVisible()) SetCursorVisible(true);
}

void WriteOutput(std::string_view bytes) noexcept { WriteAll(OutputHandle(), bytes); }
void WriteError(std::string_view bytes) noexcept {
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), bytes);
}
int WriteOutputCheckingFailure(std::string_view bytes) noexcept {
  return WriteAll(OutputHandle(), bytes);
}

// A console is waited on with the wake event beside it. A pipe or a file
// is simply read: its read waits by itself, and ends with the input.
InputWait WaitForInput(int timeoutMilliseconds) {
  if (signals::ActionPending()) return InputWait::kInterrupted;
  if (!heldBytes.empty() || !IsConsole(InputHandle())) return InputWait::kReady;
  const std::array<HANDLE, 2> handles = {InputHandle(), wakeEvent};
  const DWORD result = WaitForMultipleObjects(
      static_cast<DWORD>(handles.size()), handles.data(), FALSE,
      timeoutMilliseconds < 0 ? INFINITE : static_cast<DWORD>(timeoutMilliseconds));
  if (result == WAIT_OBJECT_0) return InputWait::kReady;
  if (result == WAIT_TIMEOUT) return InputWait::kTimedOut;
  if (result == WAIT_OBJECT_0 + 1) return InputWait::kInterrupted;
  // A console that cannot be waited on is read instead; the read reports
  // its end or failure.
  return InputWait::kReady;
}

void WakeInputWait() noexcept { SetEvent(wakeEvent); }

// A console's records other than key presses (key releases, focus and the
// like) give no byte: then nullopt, for the wait to go on.
std::optional<std::size_t> ReadInput(char* buffer, std::size_t capacity) {
  const HANDLE input = InputHandle();
  if (heldBytes.empty() && IsConsole(input)) {
    std::array<INPUT_RECORD, 16> records;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count)) {
      return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == KEY_EVENT) AppendKeyBytes(records[i].Event.KeyEvent, heldBytes);
    }
    if (heldBytes.empty()) return std::nullopt;
  }
  if (!heldBytes.empty()) {
    const std::size_t handed = heldBytes.copy(buffer, capacity);
    heldBytes.erase(0, handed);
    return handed;
  }
  DWORD count = 0;
  if (!ReadFile(input, buffer, static_cast<DWORD>(capacity), &count, nullptr)) {
    // A pipe whose writer has gone, and every other failure: no more keys.
    return 0;
  }
  return count;
}

}  // namespace terminal
