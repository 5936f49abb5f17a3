// Code page 437, the PC's character set, as Unicode.
//
// The screen of the model holds CP437 bytes; the terminal speaks UTF-8. Every
// byte has a glyph, the control range included (0x01 is a smiley, 0x10 a
// right-pointing triangle), and every glyph takes one terminal column, so a
// row of 80 cells is always 80 columns wide.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// The Unicode code point shown for each CP437 byte.
extern const char32_t CP437_TO_UNICODE[256];

// Appends the UTF-8 form of the glyph of `byte` to `out` (at most 3 bytes);
// returns the number of bytes written.
std::size_t cp437_glyph_utf8(std::uint8_t byte, char* out);

// The CP437 byte for a code point typed or pasted as UTF-8, or -1 when code
// page 437 has no such character. ASCII maps to itself; the control glyphs are
// not mapped back (typing a smiley does not make a Ctrl+A).
int unicode_to_cp437(char32_t code_point);

}  // namespace host
