/*
 * Decides what a Unicode character may do on the terminal, using utf8proc's category and width
 * tables. The one-cell filter and the string filter share a single test for controls, so both
 * refuse the same characters. Nothing here keeps state between calls.
 */
#include "host/terminal/shown_character.h"

#include <cstdint>
#include <utf8proc.h>

namespace host {

bool is_control_character(char32_t code) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_CS:
            return true;
        default:
            return false;
    }
}

int character_columns(char32_t code) { return utf8proc_charwidth(static_cast<utf8proc_int32_t>(code)); }

char32_t one_cell_glyph(char32_t code) {
    // Width 0 (a lone combining mark) and width 2 (a CJK ideograph) both fail here, so the result
    // fills exactly one cell.
    if (is_control_character(code) ||
        utf8proc_category(static_cast<utf8proc_int32_t>(code)) == UTF8PROC_CATEGORY_CN ||
        character_columns(code) != 1)
        return REPLACEMENT_GLYPH;
    return code;
}

char32_t composed_character(char32_t base, char32_t mark) {
    utf8proc_int32_t pair[2] = {static_cast<utf8proc_int32_t>(base), static_cast<utf8proc_int32_t>(mark)};
    // Composes in place and returns the new length: e + U+0301 leaves one element, U+00E9, while q
    // + U+0301 stays two and gives 0.
    const utf8proc_ssize_t length = utf8proc_normalize_utf32(pair, 2, UTF8PROC_COMPOSE);
    return length == 1 ? static_cast<char32_t>(pair[0]) : 0;
}

std::string terminal_safe_text(std::string_view text) {
    std::string safe;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte < 0x80) {
            // Tab and line feed become question marks too, so the result stays on one line.
            safe.push_back(byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte));
            ++at;
            continue;
        }
        utf8proc_int32_t code = 0;
        const utf8proc_ssize_t length =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                             static_cast<utf8proc_ssize_t>(text.size() - at), &code);
        if (length <= 0 || is_control_character(static_cast<char32_t>(code))) {
            safe.push_back('?');
            // A decoded control is skipped whole, so the three bytes of U+202E give one question
            // mark; a malformed byte advances by one, which keeps the loop moving.
            at += length > 0 ? static_cast<std::size_t>(length) : 1;
            continue;
        }
        safe.append(text.substr(at, static_cast<std::size_t>(length)));
        at += static_cast<std::size_t>(length);
    }
    return safe;
}

const char* character_data_version() { return utf8proc_unicode_version(); }

}  // namespace host
