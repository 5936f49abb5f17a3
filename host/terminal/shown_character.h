#pragma once
// Which characters of a UTF-8 text the terminal may be sent, and how many
// columns each takes there. The terminal-width data and the character
// categories come from utf8proc (Unicode 15.0 in Debian 12's 2.8), not
// from a table of our own.

#include <string>
#include <string_view>

namespace host {

// The replacement glyph: what a character that must not or cannot be sent
// shows as.
constexpr char32_t REPLACEMENT_GLYPH = U'\uFFFD';

// Whether the character is a control of any kind: C0, DEL and C1 (U+0080
// to U+009F, which some terminals obey as ESC sequences), format and bidi
// controls (U+202E, U+2066 to U+2069, U+2060, U+FEFF, the tag characters
// and the rest of their category), and the line and paragraph separators.
// None of them is ever sent to the terminal.
bool is_control_character(char32_t code);

// The columns the character takes in a terminal: 2 for East Asian wide
// characters and most emoji, 0 for combining marks, 1 otherwise.
int character_columns(char32_t code);

// The glyph a character of a UTF-8 text shows as in one cell: itself, or
// the replacement glyph for a control, for a code point no character is
// assigned to, and for a character that does not take exactly one column.
char32_t one_cell_glyph(char32_t code);

// The one character a base and a combining mark after it make, or 0 when
// they make none (the mark is then left off).
char32_t composed_character(char32_t base, char32_t mark);

// What a wide character that the right edge cuts shows as: never half of it.
constexpr char32_t CUT_WIDE_MARKER = U'>';

// `text` (a file name, say) fit to be written to a terminal in a message:
// each control byte, each UTF-8 control character (C1, format and bidi
// controls) and each byte that is no UTF-8 becomes a question mark, as
// `ls -q` shows such names.
std::string terminal_safe_text(std::string_view text);

// The Unicode version of the data above, such as "15.0.0".
const char* character_data_version();

}  // namespace host
