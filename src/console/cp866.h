// Code page 866, the character set of every screen cell and of the system's
// own texts, and its conversion to and from UTF-8 (the terminal's character
// set and the encoding of the texts in the source).
#pragma once

#include <string>
#include <string_view>

#include "numtext/text.h"

// The Unicode character a cell byte shows on the screen. 0x20 to 0x7E are
// ASCII and 0x80 to 0xFF the letters and box drawing of code page 866. The
// control codes 0x01 to 0x1F and 0x7F show their display glyphs (☺ ... ▼, ⌂)
// and 0x00 shows as a blank, so that no control code ever reaches a terminal.
char32_t ScreenGlyphFromCp866(unsigned char byte);

// UTF-8 of the glyphs of `cp866` (ScreenGlyphFromCp866), one character per
// byte: the form in which rendered rows are written.
std::string Utf8FromCp866(std::string_view cp866);

// The code page 866 bytes of a UTF-8 text, one byte for each character: ASCII
// stays as it is, every other character becomes its byte from 0x80 to 0xFF,
// so Cp866FromUtf8(Utf8FromCp866(t)) == t for every t without control codes.
// The display glyphs of the control codes (→ would be Ctrl-Z) and characters
// code page 866 has not, and malformed UTF-8, raise std::invalid_argument:
// the texts converted are the system's own, so this is a fault of the source.
Text Cp866FromUtf8(std::string_view utf8);
