// The bytes in which a terminal shows each of the 256 cell values of the
// screen: UTF-8 of their code page 866 glyphs, or the same glyphs in the
// eight-bit Cyrillic character set a terminal may be set to instead.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The bytes of each cell value, indexed by the cell's byte.
using CellEncoding = std::array<std::string, 256>;

// UTF-8 of ScreenGlyphFromCp866 for every cell value: the bytes for a
// terminal of a UTF-8 locale or of the C locale (a modern terminal is UTF-8
// whatever the locale says), and those of the printed screen.
const CellEncoding& Utf8CellEncoding();

// The eight-bit Cyrillic character sets in which the cells are written, by
// the codeset name a locale gives (KOI8-R, ISO-8859-5, CP1251 and CP866,
// with their usual other spellings, in any case): the set's own name.
// nullopt for every other codeset, UTF-8 and ASCII among them.
std::optional<std::string> EightBitCyrillicCodeset(std::string_view codesetName);

// The cells for a terminal whose locale names the codeset `codesetName`:
// in that set when EightBitCyrillicCodeset knows it, otherwise UTF-8. In
// an eight-bit set, ASCII stays itself, a glyph the set has not is written
// as "?", and so is every glyph that would come out as a control code, C1
// codes included, and the glyph of every control code's cell (☺ ... ⌂): a
// terminal must never receive a control code from a cell.
CellEncoding CellEncodingForCodeset(std::string_view codesetName);

// Appends the bytes of `cells` in `encoding` to `out`.
void AppendEncodedCells(std::string& out, std::string_view cells, const CellEncoding& encoding);
