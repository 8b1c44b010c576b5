/*
 * Decodes bytes as a terminal sends them and checks both the keys and how many bytes were taken.
 * DecodeKeys works through a whole buffer, DecodeKey takes one key from its start. Bytes that are
 * not taken belong to a sequence that may still be completed, and they have to be offered again
 * together with those that follow.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
  const char* what;
  std::string bytes;
  // Settles what an unfinished sequence means: if true it is left untaken, if false it is resolved
  // with the bytes at hand. A complete sequence decodes the same way in both cases.
  bool moreBytesMayFollow;
  std::vector<Key> keys;
  // Bytes used up, which need not match the number of keys: "\x1b[3~x" gives two keys from five
  // bytes, four for the sequence and one for 'x'.
  std::size_t taken;
};

TEST(DecodeKeys, TerminalBytesGiveTheKeysOfLineInput) {
  // A non-ASCII letter gives one ignored key for each of its UTF-8 bytes, not one for the letter.
  // ESC followed by anything but '[' or 'O' is settled at once, even when more bytes may follow.
  const Row rows[] = {
      {"printable bytes", "a Z~", false, {'a', ' ', 'Z', '~'}, 4},
      {"Enter is CR", "\r", false, {kKeyEnter}, 1},
      {"LF is Enter too", "\n", false, {kKeyEnter}, 1},
      {"Backspace is 8", "\b", false, {kKeyBackspace}, 1},
      {"Backspace is 127", "\x7f", false, {kKeyBackspace}, 1},
      {"other control codes are themselves", "\x01\x03\t", false, {1, 3, 9}, 3},
      {"a lone ESC with nothing after it", "\x1b", false, {kKeyEscape}, 1},
      {"ESC [ D is Left", "\x1b[D", true, {kKeyLeft}, 3},
      {"ESC O D is Left", "\x1bOD", true, {kKeyLeft}, 3},
      {"Right arrow", "\x1b[C", false, {kKeyIgnored}, 3},
      {"Up arrow in application mode", "\x1bOA", false, {kKeyIgnored}, 3},
      {"Ctrl-Left has parameters", "\x1b[1;5D", false, {kKeyIgnored}, 6},
      {"Insert", "\x1b[2~", false, {kKeyIgnored}, 4},
      {"F5", "\x1b[15~", false, {kKeyIgnored}, 5},
      {"F1", "\x1bOP", false, {kKeyIgnored}, 3},
      {"a sequence ends at its final byte", "\x1b[3~x", false, {kKeyIgnored, 'x'}, 5},
      // No key is pressed with Alt: Escape typed quickly before a name keeps
      // the name's first letter.
      {"ESC then a letter is Escape, then the letter", "\x1bp", true, {kKeyEscape, 'p'}, 2},
      {"ESC then a letter, nothing more to come", "\x1bx", false, {kKeyEscape, 'x'}, 2},
      {"ESC then a blank", "\x1b ", true, {kKeyEscape, ' '}, 2},
      {"ESC ESC is Escape, then the second ESC", "\x1b\x1b", false, {kKeyEscape, kKeyEscape}, 2},
      {"ESC then Enter", "\x1b\r", false, {kKeyEscape, kKeyEnter}, 2},
      {"UTF-8 letter Ж", "\xd0\x96", false, {kKeyIgnored, kKeyIgnored}, 2},
      {"bytes above 127", "\x80\xff", false, {kKeyIgnored, kKeyIgnored}, 2},
      {"keys before and after a sequence",
       "ab\x1b[Dc\r",
       false,
       {'a', 'b', kKeyLeft, 'c', kKeyEnter},
       7},
      {"a control byte breaks a sequence off", "\x1b[1\r", false, {kKeyIgnored, kKeyEnter}, 4},
      // Unfinished sequences wait for more while more may come ...
      {"ESC may begin a sequence", "a\x1b", true, {'a'}, 1},
      {"ESC [ unfinished", "\x1b[", true, {}, 0},
      {"ESC [ 1 ; unfinished", "\x1b[1;", true, {}, 0},
      {"ESC O unfinished", "\x1bO", true, {}, 0},
      // ... and are ignored whole once nothing more came.
      {"ESC [ alone", "\x1b[", false, {kKeyIgnored}, 2},
      {"ESC [ 1 ; 5 alone", "\x1b[1;5", false, {kKeyIgnored}, 5},
  };
  for (const Row& r : rows) {
    const DecodedKeys decoded = DecodeKeys(r.bytes, r.moreBytesMayFollow);
    EXPECT_EQ(decoded.keys, r.keys) << r.what;
    EXPECT_EQ(decoded.taken, r.taken) << r.what;
  }
}

TEST(DecodeKeys, AnEndlessRunOfParametersIsIgnoredInPieces) {
  // The noise is 2 + 40 = 42 bytes. Ten '1' keys come out at the end, so the ignored piece is 32
  // bytes long: a sequence that long is given up although more may follow. Otherwise the
  // unfinished bytes would pile up and hold back every later key.
  const std::string noise = "\x1b[" + std::string(40, '1');
  const DecodedKeys decoded = DecodeKeys(noise, true);
  EXPECT_EQ(decoded.keys,
            (std::vector<Key>{kKeyIgnored, '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'}));
  EXPECT_EQ(decoded.taken, noise.size());
}

TEST(DecodeKey, ASequenceSplitOverTwoReadsIsOneKey) {
  // Zero bytes taken means that there is no key yet, so the key field says nothing. The second
  // call gets the ESC again with the rest of its sequence.
  EXPECT_EQ(DecodeKey("\x1b", true).taken, 0u);
  const KeyDecoding left = DecodeKey("\x1b[D", true);
  EXPECT_EQ(left.key, kKeyLeft);
  EXPECT_EQ(left.taken, 3u);
}

}  // namespace
