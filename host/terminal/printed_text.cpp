/*
 * Makes a text fit to send straight to a terminal, and measures whether a text would stay on one
 * screen. Both jobs first decide for the whole text whether it is UTF-8, then walk it from left to
 * right, handling line ends, tabs and SGR escapes themselves and leaving the rest to a shared
 * helper that gives a character's byte length and glyph. No state is kept between calls.
 */
#include "host/terminal/printed_text.h"

#include "host/terminal/cp437.h"
#include "host/terminal/shown_character.h"
#include "pc/model/utf8_text.h"

#include <cstdint>

namespace host {

namespace {

constexpr char ESC = 0x1B;
constexpr int TAB_STOP = 8;

// The length of the SGR escape at text[at], 0 when none starts there.
std::size_t sgr_length(const std::string& text, std::size_t at) {
    if (text[at] != ESC || at + 1 >= text.size() || text[at + 1] != '[')
        return 0;
    for (std::size_t i = at + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'm')
            return i + 1 - at;
        // Any other byte means a different escape, such as a cursor move; with 0 returned, its ESC
        // is shown as a glyph and never sent raw.
        if (!((c >= '0' && c <= '9') || c == ';' || c == ':'))
            return 0;
    }
    return 0;
}

// The lead byte carries the top bits and each further byte six more: U+2592 becomes E2 96 92.
void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool is_utf8(const std::string& text) {
    return pc::looks_utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), false);
}

// One character of the text at `at`: how many bytes it takes, and what it
// shows as.
struct Shown {
    std::size_t length = 1;
    char32_t glyph = 0;
};

// The length returned is at least 1 even for invalid bytes, so the callers' loops always advance.
Shown shown_at(const std::string& text, std::size_t at, bool utf8) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte < 0x20 || byte == 0x7F || !utf8)
        return {1, byte < 0x80 && byte >= 0x20 && byte != 0x7F ? char32_t{byte} : CP437_TO_UNICODE[byte]};
    if (byte < 0x80)
        return {1, byte};
    const pc::Utf8Char c =
        pc::utf8_char(reinterpret_cast<const std::uint8_t*>(text.data()) + at, text.size() - at);
    if (c.length == 0)
        return {1, REPLACEMENT_GLYPH};
    // A control can also arrive as a well-formed multibyte sequence, so the decoded code is tested
    // too.
    return {c.length, is_control_character(c.code) ? REPLACEMENT_GLYPH : c.code};
}

}  // namespace

std::string printable_text(const std::string& text) {
    const bool utf8 = is_utf8(text);
    std::string out;
    bool coloured = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '\n' || c == '\t') {
            out += c;
            ++at;
        } else if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            ++at;  // CR LF ends a line as LF does
        } else if (const std::size_t sgr = sgr_length(text, at); sgr != 0) {
            out.append(text, at, sgr);
            coloured = true;
            at += sgr;
        } else {
            const Shown shown = shown_at(text, at, utf8);
            append_utf8(out, shown.glyph);
            at += shown.length;
        }
    }
    // Taken before the reset is appended, which would otherwise hide a final line end and cause a
    // second one.
    const bool ended = out.empty() || out.back() == '\n';
    if (coloured)
        out += "\x1b[m";
    if (!ended)
        out += '\n';
    return out;
}

bool fits_on_screen(const std::string& text, int rows, int columns) {
    const bool utf8 = is_utf8(text);
    int lines = 0;
    int column = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) {
            ++lines;
            column = 0;
            ++at;
            continue;
        }
        if (c == '\r') {
            ++at;
            continue;
        }
        if (const std::size_t sgr = sgr_length(text, at); sgr != 0) {
            at += sgr;
            continue;
        }
        if (c == '\t') {
            // Moves to the next stop even from a stop: column 3 goes to 8, and 8 to 16.
            column = (column / TAB_STOP + 1) * TAB_STOP;
            ++at;
        } else {
            const Shown shown = shown_at(text, at, utf8);
            column += utf8 ? character_columns(shown.glyph) : 1;
            at += shown.length;
        }
        // A line of exactly `columns` cells still fits.
        if (column > columns)
            return false;
    }
    // A last line without a line end takes a row too.
    if (column > 0)
        ++lines;
    return lines <= rows - 1;
}

}  // namespace host
