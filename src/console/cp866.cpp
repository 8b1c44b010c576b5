#include "console/cp866.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

// Code page 866 from 0x80 to 0xFF: the capitals А..Я, the small letters
// а..п, shading and box drawing, р..я, then Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ and
// the no-break space.
// clang-format off
constexpr std::array<char32_t, 128> kUpperHalf = {
    // 0x80: А Б В Г Д Е Ж З И Й К Л М Н О П
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    // 0x90: Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а б в г д е ж з и й к л м н о п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р с т у ф х ц ч ш щ ъ ы ь э ю я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// What a text-mode display shows for the control codes 0x00 to 0x1F; 0x00 is
// an empty cell. 0x7F shows ⌂ (kDeleteGlyph).
constexpr std::array<char32_t, 32> kControlGlyphs = {
    // 0x00: blank ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // 0x10: ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// clang-format on
constexpr char32_t kDeleteGlyph = 0x2302;

constexpr std::size_t kAsciiEnd = 0x80;

void AppendUtf8(std::string& out, char32_t c) {
  const auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  const auto code = static_cast<std::uint32_t>(c);
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else {
    // Every character of the tables lies below U+10000.
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

// The next character of `utf8` from `position`, which it moves past it.
// Overlong forms, surrogates and truncated sequences are malformed.
char32_t NextUtf8Character(std::string_view utf8, std::size_t& position) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byteAt(position);
  if (lead < 0x80) {
    ++position;
    return lead;
  }
  // The lead byte gives the length of the sequence, its own bits of the
  // character, and the smallest character that needs that length.
  std::size_t length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
    smallest = 0x10000;
  } else {
    throw std::invalid_argument("malformed UTF-8");
  }
  if (utf8.size() - position < length) throw std::invalid_argument("truncated UTF-8");
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char continuation = byteAt(position + i);
    if ((continuation & 0xC0) != 0x80) throw std::invalid_argument("malformed UTF-8");
    code = (code << 6) | (continuation & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    throw std::invalid_argument("malformed UTF-8");
  }
  position += length;
  return code;
}

// The byte of `c`, searched in the table (it is small and the texts
// converted are short). The control glyphs are left out on purpose: a text
// must not gain a control code from a character that merely looks like one.
unsigned char Cp866ByteOf(char32_t c) {
  if (c < kAsciiEnd) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == c) return static_cast<unsigned char>(kAsciiEnd + i);
  }
  throw std::invalid_argument("a character that code page 866 does not have");
}

}  // namespace

char32_t ScreenGlyphFromCp866(unsigned char byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  if (byte < kAsciiEnd) return byte;
  return kUpperHalf[byte - kAsciiEnd];
}

std::string Utf8FromCp866(std::string_view cp866) {
  std::string utf8;
  utf8.reserve(cp866.size() * 2);
  for (const char byte : cp866)
    AppendUtf8(utf8, ScreenGlyphFromCp866(static_cast<unsigned char>(byte)));
  return utf8;
}

Text Cp866FromUtf8(std::string_view utf8) {
  Text cp866;
  cp866.reserve(utf8.size());
  std::size_t position = 0;
  while (position < utf8.size()) {
    cp866.push_back(static_cast<char>(Cp866ByteOf(NextUtf8Character(utf8, position))));
  }
  return cp866;
}
