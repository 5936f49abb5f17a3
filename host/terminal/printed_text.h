// A text printed on the terminal as it stands (not drawn on the viewer's
// screen): what of it may be sent, and whether it fits on one screen.
#pragma once

#include <string>

namespace host {

// The text as the terminal may be sent it: line ends and tabs as they are
// (CR LF as LF), SGR colour escapes (ESC [ digits m) kept, every other
// control shown as its glyph: code page 437's for C0 bytes and DEL and,
// outside UTF-8, for every byte beyond ASCII; the replacement glyph for the
// other controls and the invalid bytes of a UTF-8 text. Ends with a line end,
// and with a colour reset when it set colours.
std::string printable_text(const std::string& text);

// Whether the text takes at most rows - 1 lines of at most columns each:
// tabs reach every 8th column, SGR escapes take none, each character of a
// UTF-8 text the columns the terminal gives it, any other byte one.
bool fits_on_screen(const std::string& text, int rows, int columns);

}  // namespace host
