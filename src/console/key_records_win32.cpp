#include "console/key_records_win32.h"

#include <string_view>

namespace {

struct NamedKey {
  WORD virtualKey;
  std::string_view bytes;  // what a terminal sends for it
};

// Escape is followed by a NUL, a byte that no key here sends and that line
// input ignores: the key decoder then knows the ESC stands alone at once,
// instead of waiting for more bytes or taking it with the next key for an
// escape sequence (Escape and a letter typed ahead would both be lost).
constexpr std::string_view kEscapeBytes("\x1b\0", 2);

constexpr NamedKey kNamedKeys[] = {
    {VK_RETURN, "\r"},
    {VK_BACK, "\b"},
    {VK_ESCAPE, kEscapeBytes},
    {VK_LEFT, "\x1b[D"},
};

constexpr WCHAR kLastAscii = 0x7E;

}  // namespace

void AppendKeyBytes(const KEY_EVENT_RECORD& key, std::string& bytes) {
  if (!key.bKeyDown) return;
  const DWORD state = key.dwControlKeyState;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;

  std::string_view keyBytes;
  for (const NamedKey& named : kNamedKeys) {
    if (named.virtualKey == key.wVirtualKeyCode) keyBytes = named.bytes;
  }
  const char character = static_cast<char>(key.uChar.UnicodeChar);
  if (keyBytes.empty()) {
    if (key.uChar.UnicodeChar == 0 || key.uChar.UnicodeChar > kLastAscii) return;
    keyBytes = std::string_view(&character, 1);
  }
  // Alt with a key (without Ctrl, which with Alt is AltGr) is what a
  // terminal sends as ESC and the key, and what a console fed by a terminal
  // makes of Escape typed quickly before a key: Escape, then the key.
  const std::string_view altPrefix = alt && !ctrl ? kEscapeBytes : "";
  // A key held down may come as one record for several presses.
  const WORD presses = key.wRepeatCount == 0 ? 1 : key.wRepeatCount;
  for (WORD press = 0; press < presses; ++press) {
    bytes.append(altPrefix);
    bytes.append(keyBytes);
  }
}
