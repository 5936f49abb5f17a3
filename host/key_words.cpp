#include "host/key_words.h"

#include "pc/us_keyboard.h"

namespace host {

namespace {

std::uint16_t word(std::uint8_t scan, std::uint8_t ch) { return static_cast<std::uint16_t>(scan << 8 | ch); }

// The control bytes 00h-1Fh as the keys that type them.
std::uint16_t control_word(std::uint8_t ch) {
    switch (ch) {
        case 0x00:
            return word(0x03, 0x00);  // Ctrl+@ (Ctrl+2)
        case 0x08:
            return KEY_BACKSPACE;
        case 0x09:
            return KEY_TAB;
        case 0x0A:
            return word(0x1C, 0x0A);  // Ctrl+Enter
        case 0x0D:
            return KEY_ENTER;
        case 0x1B:
            return KEY_ESCAPE;
        case 0x1C:
            return word(0x2B, 0x1C);  // Ctrl+backslash
        case 0x1D:
            return word(0x1B, 0x1D);  // Ctrl+]
        case 0x1E:
            return word(0x07, 0x1E);  // Ctrl+^ (Ctrl+6)
        case 0x1F:
            return word(0x0C, 0x1F);  // Ctrl+_ (Ctrl+-)
        default:
            return word(pc::us_scan_code(static_cast<std::uint8_t>('A' + ch - 1)), ch);  // Ctrl+A..Z
    }
}

// Alt with a character key gives the key's scan code and character 0; the
// digit row has its own codes (Alt+1 78h .. Alt+= 83h).
std::uint16_t alt_word(std::uint8_t ch) {
    switch (ch) {
        case 0x08:
        case 0x7F:
            return word(0x0E, 0);
        case 0x09:
            return word(0xA5, 0);
        case 0x0D:
        case 0x0A:
            return word(0x1C, 0);
        case 0x1B:
            return word(0x01, 0);
        case ' ':
            return word(0x39, ' ');  // Alt+Space keeps its blank
        default:
            break;
    }
    const std::uint8_t scan = pc::us_scan_code(ch);
    if (scan == 0)
        return char_key_word(ch, 0);
    if (scan >= 0x02 && scan <= 0x0D)
        return word(static_cast<std::uint8_t>(scan - 0x02 + 0x78), 0);
    return word(scan, 0);
}

bool is_letter(std::uint8_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

struct CursorWords {
    std::uint8_t plain, ctrl, alt;
};

// Indexed by CursorKey: Home Up PgUp Left Right End Down PgDn Ins Del.
constexpr CursorWords CURSOR_WORDS[10] = {
    {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
    {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

}  // namespace

std::uint16_t char_key_word(std::uint8_t ch, unsigned mods) {
    if (mods & MOD_ALT)
        return alt_word(ch);
    if ((mods & MOD_CTRL) && is_letter(ch))
        return control_word(static_cast<std::uint8_t>(ch & 0x1F));
    if (ch < 0x20)
        return control_word(ch);
    if (ch == 0x7F)
        return KEY_BACKSPACE;
    if (ch > 0x7F)
        return ch;  // a CP437 character with no key of its own
    return word(pc::us_scan_code(ch), ch);
}

std::uint16_t cursor_key_word(CursorKey key, unsigned mods, bool enhanced) {
    const CursorWords& w = CURSOR_WORDS[static_cast<int>(key)];
    if (mods & MOD_ALT)
        return word(w.alt, 0);
    const std::uint8_t marker = enhanced ? 0xE0 : 0x00;
    if (mods & MOD_CTRL)
        return word(w.ctrl, marker);
    return word(w.plain, marker);
}

std::uint16_t function_key_word(int number, unsigned mods) {
    if (number < 1 || number > 12)
        return 0;
    if (number <= 10) {
        const int base = (mods & MOD_ALT)     ? 0x68
                         : (mods & MOD_CTRL)  ? 0x5E
                         : (mods & MOD_SHIFT) ? 0x54
                                              : 0x3B;
        return word(static_cast<std::uint8_t>(base + number - 1), 0);
    }
    const int base = (mods & MOD_ALT) ? 0x8B : (mods & MOD_CTRL) ? 0x89 : (mods & MOD_SHIFT) ? 0x87 : 0x85;
    return word(static_cast<std::uint8_t>(base + number - 11), 0);
}

}  // namespace host
