#include "console/pattern_text.h"

namespace console {

namespace {

bool pattern_byte(uint8_t c) {
    switch (c) {
        case '\\':
        case '^':
        case '$':
        case '.':
        case '|':
        case '?':
        case '*':
        case '+':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '\r':
        case '\n':
            return true;
        default:
            return false;
    }
}

// The code point of the UTF-8 character at text[i], and its length; a byte
// that begins no character is taken alone.
uint32_t decode(const uint8_t* text, uint32_t length, uint32_t i, uint32_t& size) {
    const uint8_t c = text[i];
    uint32_t count = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (count > length - i)
        count = 1;
    uint32_t code = count == 1 ? c : c & (0x7F >> count);
    for (uint32_t k = 1; k < count; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            size = 1;
            return c;
        }
        code = (code << 6) | (text[i + k] & 0x3F);
    }
    size = count;
    return code;
}

// Capitals beyond ASCII: the letter pairs of Latin-1, Latin Extended-A and
// Additional, Greek, Cyrillic and Armenian.
bool capital_beyond_ascii(uint32_t c) {
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1E00 && c <= 0x1EFF))
        return c % 2 == 0;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1;
    if (c == 0x178 || c == 0x386 || (c >= 0x388 && c <= 0x38F) || (c >= 0x391 && c <= 0x3AB))
        return c != 0x38B && c != 0x38D && c != 0x3A2;
    if (c >= 0x400 && c <= 0x42F)
        return true;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c % 2 == 0;
    if (c >= 0x4C0 && c <= 0x4CE)
        return c == 0x4C0 || c % 2 == 1;
    return c >= 0x531 && c <= 0x556;
}

// Past a {...} that follows an escape (\p{Lu}, \x{41}), or at once.
uint32_t skip_braces(const uint8_t* text, uint32_t length, uint32_t i) {
    if (i >= length || text[i] != '{')
        return i;
    while (i < length && text[i] != '}')
        ++i;
    return i < length ? i + 1 : length;
}

}  // namespace

bool has_pattern_characters(const uint8_t* text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
        if (pattern_byte(text[i]))
            return true;
    return false;
}

bool is_ascii(const uint8_t* text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

bool has_capital_letter(const uint8_t* text, uint32_t length, bool utf8) {
    uint32_t i = 0;
    while (i < length) {
        const uint8_t c = text[i];
        if (c == '\\' && i + 1 < length) {
            // \Q...\E quotes its letters, which count; any other escape
            // names a class or a character and does not.
            if (text[i + 1] == 'Q') {
                for (i += 2; i < length && !(text[i] == '\\' && i + 1 < length && text[i + 1] == 'E'); ++i)
                    if (text[i] >= 'A' && text[i] <= 'Z')
                        return true;
                i += 2;
                continue;
            }
            i = skip_braces(text, length, i + 2);
            continue;
        }
        if (c == '[' && i + 1 < length && text[i + 1] == ':') {
            while (i < length && text[i] != ']')
                ++i;
            continue;
        }
        if (c == '(' && i + 1 < length && text[i + 1] == '?') {
            // Flags and group names: (?i), (?U), (?P<Name>...).
            i += 2;
            while (i < length && text[i] != ')' && text[i] != ':' && text[i] != '>')
                ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            return true;
        if (c >= 0x80 && utf8) {
            uint32_t size = 1;
            if (capital_beyond_ascii(decode(text, length, i, size)))
                return true;
            i += size;
            continue;
        }
        ++i;
    }
    return false;
}

}  // namespace console
