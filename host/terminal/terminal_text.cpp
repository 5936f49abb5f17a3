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
                continue;
            }
            out.push_back('\r');  // a carriage return alone goes back to the line's start
        }
        switch (b) {
            case 0x0D:
                held_cr_ = true;
                break;
            case 0x0A:
                out.push_back('\n');
                break;
            case 0x07:
                out.push_back('\a');
                break;  // the bell rings, as on the PC
            case 0x08:
                out.push_back('\b');
                break;
            case 0x09:
                out.push_back('\t');
                break;
            default: {
                // Every other byte, the control bytes and ESC included, is shown as its glyph.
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
