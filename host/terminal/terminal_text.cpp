#include "host/terminal/terminal_text.h"

#include "host/terminal/cp437.h"

namespace host {

void TerminalText::translate(const std::uint8_t* bytes, std::size_t count, std::string& out) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        if (held_cr_) {
            held_cr_ = false;
            if (b == 0x0A) {
                out.push_back('\n');
                at_line_start_ = true;
                continue;
            }
            out.push_back('\r');  // a carriage return alone goes back to the line's start
        }
        const bool line_start = at_line_start_;
        at_line_start_ = false;
        switch (b) {
            case 0x0D:
                held_cr_ = true;
                break;
            case 0x0A:
                out.push_back('\n');
                at_line_start_ = true;
                break;
            case 0x09:
                out.push_back('\t');
                break;
            case 0x07:
                // The program's own messages ring the bell as a line's first
                // byte; a 07h inside a line is text (an echoed customization
                // line, a file name) and shows as its glyph.
                if (line_start) {
                    out.push_back('\a');
                    at_line_start_ = true;
                    break;
                }
                [[fallthrough]];
            default: {
                // Every other byte, the control bytes, BS and ESC included, is shown as its glyph.
                char glyph[4];
                out.append(glyph, cp437_glyph_utf8(b, glyph));
            }
        }
    }
}

void TerminalText::finish(std::string& out) {
    if (held_cr_)
        out.push_back('\r');
    held_cr_ = false;
}

}  // namespace host
