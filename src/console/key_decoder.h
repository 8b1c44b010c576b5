// The keys in the bytes a terminal sends: Enter is CR (LF too), Backspace 8
// or 127, Escape an ESC that begins no control sequence (ESC [ or ESC O),
// the Left arrow ESC [ D or ESC O D. Every other control sequence is taken
// whole and gives kKeyIgnored, as do the bytes above 127 (the terminal's
// UTF-8, which no key of the run can be). The other bytes are keys of their
// own code; ESC and a letter are Escape and then that letter.
//
// A lone ESC and the start of a sequence look alike until the next byte: the
// reader decodes what it has with moreBytesMayFollow true, and when a short
// wait brings nothing more, decodes the rest again with it false.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/key.h"

struct KeyDecoding {
  Key key;            // the key, or kKeyIgnored for a sequence that means nothing here
  std::size_t taken;  // the bytes it spans; 0 when more bytes are needed to tell
};

// The first key of `bytes` (not empty). taken is 0 only when
// moreBytesMayFollow and the bytes are an unfinished escape sequence; with
// moreBytesMayFollow false an unfinished sequence is a lone Escape (ESC alone)
// or ignored whole.
KeyDecoding DecodeKey(std::string_view bytes, bool moreBytesMayFollow);

struct DecodedKeys {
  std::vector<Key> keys;  // in order, kKeyIgnored included
  std::size_t taken;      // bytes used; the rest begins an unfinished sequence
};

// Every key of `bytes` by DecodeKey; an unfinished sequence at the end is left
// for the next call.
DecodedKeys DecodeKeys(std::string_view bytes, bool moreBytesMayFollow);
