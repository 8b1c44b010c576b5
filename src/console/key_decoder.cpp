#include "console/key_decoder.h"

namespace {

constexpr char kEsc = 27;

// A control sequence is ESC, its introducer ('[' for CSI, 'O' for SS3),
// parameter bytes 0x30..0x3F, intermediate bytes 0x20..0x2F and one final
// byte 0x40..0x7E (ECMA-48).
bool IsParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// No key a terminal sends is longer; a longer run of parameter bytes is
// noise, ignored in pieces rather than waited for without end.
constexpr std::size_t kLongestSequence = 32;

KeyDecoding DecodeControlSequence(std::string_view bytes, bool moreBytesMayFollow) {
  std::size_t i = 2;
  while (i < bytes.size() && i < kLongestSequence &&
         IsParameterByte(static_cast<unsigned char>(bytes[i])))
    ++i;
  while (i < bytes.size() && i < kLongestSequence &&
         IsIntermediateByte(static_cast<unsigned char>(bytes[i])))
    ++i;
  if (i == kLongestSequence) return {kKeyIgnored, i};
  if (i == bytes.size())
    return moreBytesMayFollow ? KeyDecoding{kKeyIgnored, 0} : KeyDecoding{kKeyIgnored, i};
  // A byte that cannot continue the sequence breaks it off; that byte is the
  // start of the next key.
  if (!IsFinalByte(static_cast<unsigned char>(bytes[i]))) return {kKeyIgnored, i};
  const bool isLeft = i == 2 && bytes[i] == 'D';
  return {isLeft ? kKeyLeft : kKeyIgnored, i + 1};
}

KeyDecoding DecodeEscape(std::string_view bytes, bool moreBytesMayFollow) {
  if (bytes.size() == 1)
    return moreBytesMayFollow ? KeyDecoding{kKeyIgnored, 0} : KeyDecoding{kKeyEscape, 1};
  const auto next = static_cast<unsigned char>(bytes[1]);
  if (next == '[' || next == 'O') return DecodeControlSequence(bytes, moreBytesMayFollow);
  // Anything else after the ESC is the next key: Escape typed quickly before
  // a name must not take the name's first letter with it. No key of the
  // run is pressed with Alt, so ESC and a letter are never one key.
  return {kKeyEscape, 1};
}

}  // namespace

KeyDecoding DecodeKey(std::string_view bytes, bool moreBytesMayFollow) {
  const auto first = static_cast<unsigned char>(bytes.front());
  switch (first) {
    case '\r':
    case '\n':
      return {kKeyEnter, 1};
    case 8:
    case 127:
      return {kKeyBackspace, 1};
    case kEsc:
      return DecodeEscape(bytes, moreBytesMayFollow);
    default:
      return {first > 127 ? kKeyIgnored : first, 1};
  }
}

DecodedKeys DecodeKeys(std::string_view bytes, bool moreBytesMayFollow) {
  DecodedKeys decoded{{}, 0};
  while (decoded.taken < bytes.size()) {
    const KeyDecoding key = DecodeKey(bytes.substr(decoded.taken), moreBytesMayFollow);
    if (key.taken == 0) break;
    decoded.keys.push_back(key.key);
    decoded.taken += key.taken;
  }
  return decoded;
}
