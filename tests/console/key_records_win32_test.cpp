// The keys of the Windows console reach line input as the keys of a
// terminal: each record is turned into bytes and decoded as a terminal's.
#include "console/key_records_win32.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace {

KEY_EVENT_RECORD Press(WORD virtualKey, WCHAR character, DWORD controlKeys = 0, WORD repeat = 1) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = TRUE;
  key.wRepeatCount = repeat;
  key.wVirtualKeyCode = virtualKey;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = controlKeys;
  return key;
}

KEY_EVENT_RECORD Release(WORD virtualKey, WCHAR character) {
  KEY_EVENT_RECORD key = Press(virtualKey, character);
  key.bKeyDown = FALSE;
  return key;
}

// The keys line input gets from the records, read in one go as a terminal's
// bytes would be, nothing more to follow.
std::vector<Key> KeysOf(std::initializer_list<KEY_EVENT_RECORD> records) {
  std::string bytes;
  for (const KEY_EVENT_RECORD& record : records) AppendKeyBytes(record, bytes);
  return DecodeKeys(bytes, false).keys;
}

TEST(ConsoleKeyRecords, GiveTheKeysOfLineInput) {
  constexpr WORD kVkA = 'A';
  constexpr WORD kVkOne = '1';
  const struct Row {
    const char* what;
    std::initializer_list<KEY_EVENT_RECORD> records;
    std::vector<Key> keys;
  } rows[] = {
      {"letters and digits",
       {Press(kVkA, L'a'), Press(kVkA, L'A', SHIFT_PRESSED), Press(kVkOne, L'1')},
       {'a', 'A', '1'}},
      {"Enter", {Press(VK_RETURN, L'\r')}, {kKeyEnter}},
      {"Enter of the keypad", {Press(VK_RETURN, L'\r', ENHANCED_KEY)}, {kKeyEnter}},
      {"Backspace", {Press(VK_BACK, L'\b')}, {kKeyBackspace}},
      // The NUL after Escape (key 0) is ignored by line input.
      {"Escape", {Press(VK_ESCAPE, L'\x1b')}, {kKeyEscape, 0}},
      {"Escape, then a letter, read together",
       {Press(VK_ESCAPE, L'\x1b'), Press(kVkA, L'a')},
       {kKeyEscape, 0, 'a'}},
      {"Escape, then a bracket and D, read together",
       {Press(VK_ESCAPE, L'\x1b'), Press(VK_OEM_4, L'['), Press('D', L'D', SHIFT_PRESSED)},
       {kKeyEscape, 0, '[', 'D'}},
      {"Left arrow", {Press(VK_LEFT, 0, ENHANCED_KEY)}, {kKeyLeft}},
      {"Left of the keypad without Num Lock", {Press(VK_LEFT, 0)}, {kKeyLeft}},
      {"other arrows and function keys give nothing",
       {Press(VK_RIGHT, 0, ENHANCED_KEY), Press(VK_UP, 0), Press(VK_F1, 0), Press(VK_DELETE, 0)},
       {}},
      {"shift keys alone give nothing",
       {Press(VK_SHIFT, 0, SHIFT_PRESSED), Press(VK_CONTROL, 0)},
       {}},
      {"released keys give nothing", {Release(kVkA, L'a'), Release(VK_RETURN, L'\r')}, {}},
      {"a held key comes as often as its repeat count", {Press(kVkA, L'x', 0, 3)}, {'x', 'x', 'x'}},
      {"Cyrillic letters cannot be typed", {Press(kVkA, L'Ж'), Press(kVkA, L'ф')}, {}},
      // A console fed by a terminal makes Escape typed quickly before a
      // letter into Alt and the letter: both keys must come through.
      {"Alt with a letter is Escape, then the letter",
       {Press(kVkA, L'a', LEFT_ALT_PRESSED), Press('P', L'p', RIGHT_ALT_PRESSED)},
       {kKeyEscape, 0, 'a', kKeyEscape, 0, 'p'}},
      {"Alt alone gives nothing", {Press(VK_MENU, 0, LEFT_ALT_PRESSED)}, {}},
      {"AltGr types its character",
       {Press('Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)},
       {'@'}},
      {"Ctrl with a letter is its control code", {Press(kVkA, L'\x01', LEFT_CTRL_PRESSED)}, {1}},
  };
  for (const Row& row : rows) EXPECT_EQ(KeysOf(row.records), row.keys) << row.what;
}

}  // namespace
