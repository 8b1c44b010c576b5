// The one code space of keys that the keyboard delivers to line input: the
// bytes 0 to 255 stand for themselves (code page 866 codes, as a keyboard of
// the target delivers them), and the keys that have no byte of their own get
// codes above 255.
#pragma once

using Key = int;

inline constexpr Key kKeyEnter = 13;
inline constexpr Key kKeyBackspace = 8;
inline constexpr Key kKeyEscape = 27;
inline constexpr Key kKeyLeft = 0x100;     // the Left arrow
inline constexpr Key kKeyIgnored = 0x101;  // a key or sequence that means nothing to the run
inline constexpr Key kKeyEndOfInput =
    0x102;  // no key will ever come again; ends an entry as Enter does

// The key of one byte read from a plain byte stream (a pipe, a typed-ahead
// argument): CR and LF are Enter, 8 and 127 Backspace, 27 Escape, every other
// byte itself.
constexpr Key KeyFromByte(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return kKeyEnter;
    case 8:
    case 127:
      return kKeyBackspace;
    case 27:
      return kKeyEscape;
    default:
      return byte;
  }
}
