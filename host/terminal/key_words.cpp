#include "host/terminal/key_words.h"

#include "pc/key_table.h"

namespace host {

namespace {

std::uint16_t with_marker(std::uint16_t word, bool enhanced) {
    return enhanced ? static_cast<std::uint16_t>(word | pc::GREY_KEY_MARKER) : word;
}

// The scan code of each CursorKey, in its order.
constexpr std::uint8_t CURSOR_SCAN_CODES[] = {
    pc::SCAN_HOME, pc::SCAN_UP,   pc::SCAN_PAGE_UP,   pc::SCAN_LEFT,   pc::SCAN_RIGHT,
    pc::SCAN_END,  pc::SCAN_DOWN, pc::SCAN_PAGE_DOWN, pc::SCAN_INSERT, pc::SCAN_DELETE,
};

// The scan codes of the keypad digits 0 to 9.
constexpr std::uint8_t KEYPAD_DIGIT_SCAN_CODES[] = {
    pc::SCAN_INSERT, pc::SCAN_END,   pc::SCAN_DOWN, pc::SCAN_PAGE_DOWN, pc::SCAN_LEFT,
    pc::SCAN_PAD_5,  pc::SCAN_RIGHT, pc::SCAN_HOME, pc::SCAN_UP,        pc::SCAN_PAGE_UP,
};

// The terminal sends Backspace as DEL and Ctrl+Enter as LF.
std::uint8_t as_key_character(std::uint8_t ch) {
    if (ch == 0x7F)
        return 0x08;
    if (ch == 0x0A)
        return 0x0D;
    return ch;
}

// Alt with a character key gives the Alt word of the key that types it; a
// character no key types stays itself.
std::uint16_t alt_word(std::uint8_t ch) {
    const std::uint8_t key_ch = as_key_character(ch);
    std::uint8_t scan = pc::us_scan_code(key_ch);
    if (scan == 0 && key_ch < 0x20) {
        // Escape, Backspace, Tab and Enter are keys of their own.
        const std::uint16_t control = pc::control_word(key_ch);
        const std::uint8_t control_scan = static_cast<std::uint8_t>(control >> 8);
        if (pc::key_word(control_scan, pc::KeyColumn::NORMAL) == control)
            scan = control_scan;
    }
    if (scan == 0)
        return char_key_word(ch, 0);
    return pc::key_word(scan, pc::KeyColumn::ALT);
}

bool is_letter(std::uint8_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

}  // namespace

std::uint16_t char_key_word(std::uint8_t ch, unsigned mods) {
    if (mods & MOD_ALT)
        return alt_word(ch);
    if ((mods & MOD_CTRL) && is_letter(ch))
        return pc::control_word(static_cast<std::uint8_t>(ch & 0x1F));
    // DEL is the terminal's Backspace; above 7Fh a CP437 character has no
    // key of its own.
    return pc::typed_word(ch == 0x7F ? 0x08 : ch);
}

std::uint16_t cursor_key_word(CursorKey key, unsigned mods, bool enhanced) {
    const std::uint8_t scan = CURSOR_SCAN_CODES[static_cast<int>(key)];
    if (mods & MOD_ALT)
        return pc::key_word(scan, pc::KeyColumn::ALT);
    if (mods & MOD_CTRL)
        return with_marker(pc::key_word(scan, pc::KeyColumn::CTRL), enhanced);
    return with_marker(pc::key_word(scan, pc::KeyColumn::NORMAL), enhanced);
}

std::uint16_t function_key_word(int number, unsigned mods) {
    const pc::KeyColumn column = (mods & MOD_ALT)     ? pc::KeyColumn::ALT
                                 : (mods & MOD_CTRL)  ? pc::KeyColumn::CTRL
                                 : (mods & MOD_SHIFT) ? pc::KeyColumn::SHIFT
                                                      : pc::KeyColumn::NORMAL;
    const std::uint16_t word = pc::function_key_word(number, column);
    return word == pc::NO_WORD ? 0 : word;
}

std::uint16_t keypad_word(std::uint8_t ch, bool enhanced) {
    if (ch >= '0' && ch <= '9')
        return pc::key_word(KEYPAD_DIGIT_SCAN_CODES[ch - '0'], pc::KeyColumn::SHIFT);
    switch (ch) {
        case '\r':
            return enhanced ? pc::WORD_PAD_ENTER : pc::WORD_ENTER;
        case '/':
            return enhanced ? pc::WORD_PAD_SLASH : pc::character_word('/');
        case '.':
            return pc::key_word(pc::SCAN_DELETE, pc::KeyColumn::SHIFT);
        case '*':
            return pc::key_word(pc::SCAN_PAD_STAR, pc::KeyColumn::NORMAL);
        case '+':
            return pc::key_word(pc::SCAN_PAD_PLUS, pc::KeyColumn::NORMAL);
        case '-':
            return pc::key_word(pc::SCAN_PAD_MINUS, pc::KeyColumn::NORMAL);
        case ',':
            return pc::character_word(',');
        default:
            return 0;
    }
}

}  // namespace host
