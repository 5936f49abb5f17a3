#include "viewer/commands/keystroke_parser.h"

#include "pc/us_keyboard.h"

namespace viewer {

namespace {

constexpr std::uint8_t CR = 13;
constexpr std::uint8_t SCAN_TAB = 0x0F;
constexpr std::uint8_t SCAN_ENTER = 0x1C;
constexpr std::uint8_t SCAN_ESCAPE = 0x01;
constexpr std::uint8_t SCAN_BACKSPACE = 0x0E;
constexpr std::uint8_t SCAN_DEL = 0x53;
constexpr std::uint8_t SCAN_F1 = 0x3B;
constexpr std::uint8_t SHIFT_F_OFFSET = 0x19;
constexpr std::uint8_t CTRL_F_OFFSET = 0x23;
constexpr std::uint8_t ALT_F_OFFSET = 0x2D;

// Scan codes of the keypad keys named K0 to K9: they are the character codes
// of these letters, with a zero for the refused K5.
constexpr char KEYPAD_SCAN_CODES[] = {'R', 'O', 'P', 'Q', 'K', 0, 'M', 'G', 'H', 'I'};

std::uint16_t key_word(std::uint8_t scan, std::uint8_t character) {
    return static_cast<std::uint16_t>(scan << 8 | character);
}

std::uint8_t upper(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c; }

bool is_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Reads the parameter byte by byte; past its end it yields the CR that ends
// every parameter, so the rules only ever test for CR.
class Cursor {
  public:
    Cursor(const std::uint8_t* text, std::size_t length) : text_(text), length_(length) {}
    std::uint8_t next() {
        if (at_ >= length_ || text_[at_] == CR) {
            return CR;
        }
        return text_[at_++];
    }

  private:
    const std::uint8_t* text_;
    std::size_t length_;
    std::size_t at_ = 0;
};

// The result of reading one key name: a key word, or an error.
struct NameResult {
    bool ok;
    std::uint16_t word;
};

constexpr NameResult NAME_ERROR{false, 0};

// F1 to F9 and F0 (F10), with the offset of Shift, Ctrl or Alt.
NameResult function_key(Cursor& in, std::uint8_t offset) {
    std::uint8_t digit = in.next();
    if (!is_digit(digit)) {
        return NAME_ERROR;
    }
    std::uint8_t number = digit == '0' ? 10 : static_cast<std::uint8_t>(digit - '0');
    return {true, key_word(static_cast<std::uint8_t>(SCAN_F1 + number - 1 + offset), 0)};
}

NameResult keypad_key(Cursor& in) {
    std::uint8_t c = in.next();
    if (upper(c) == 'D') {
        return {true, key_word(SCAN_DEL, 0)};
    }
    if (!is_digit(c) || KEYPAD_SCAN_CODES[c - '0'] == 0) {
        return NAME_ERROR;
    }
    return {true, key_word(static_cast<std::uint8_t>(KEYPAD_SCAN_CODES[c - '0']), 0)};
}

// SF, CF, AF (function keys) and SL, CL, AL (letters) after S, C or A.
NameResult modified_key(Cursor& in, std::uint8_t modifier) {
    std::uint8_t kind = upper(in.next());
    if (kind == 'F') {
        std::uint8_t offset = modifier == 'S'   ? SHIFT_F_OFFSET
                              : modifier == 'C' ? CTRL_F_OFFSET
                                                : ALT_F_OFFSET;
        return function_key(in, offset);
    }
    if (kind != 'L') {
        return NAME_ERROR;
    }
    std::uint8_t letter = in.next();
    if (!is_letter(letter)) {
        return NAME_ERROR;
    }
    std::uint8_t capital = upper(letter);
    std::uint8_t scan = pc::us_scan_code(capital);
    std::uint8_t character = modifier == 'S'   ? capital
                             : modifier == 'C' ? static_cast<std::uint8_t>(capital - 64)
                                               : 0;
    return {true, key_word(scan, character)};
}

// A key name whose first character has already been read.
NameResult key_name(Cursor& in, std::uint8_t first) {
    if (first == 't') {
        return {true, key_word(SCAN_TAB, 9)};
    }
    switch (upper(first)) {
        case 'R':
            return {true, key_word(SCAN_ENTER, 13)};
        case 'E':
            return {true, key_word(SCAN_ESCAPE, 27)};
        case 'T':
            return {true, key_word(SCAN_TAB, 0)};
        case 'B':
            return {true, key_word(SCAN_BACKSPACE, 8)};
        case 'K':
            return keypad_key(in);
        case 'F':
            return function_key(in, 0);
        case 'S':
        case 'C':
        case 'A':
            return modified_key(in, upper(first));
        default:
            return NAME_ERROR;
    }
}

bool is_quote(std::uint8_t c) { return c == '"' || c == '\''; }

}  // namespace

KeystrokeList parse_keystrokes(const std::uint8_t* text, std::size_t length) {
    KeystrokeList list;
    Cursor in(text, length);
    std::uint8_t quote = 0;      // the quote of an open quoted run, 0 when none
    bool slash_pending = false;  // survives a quoted run, as the rules say
    while (list.count < KEYSTROKE_LIMIT) {
        std::uint8_t c = in.next();
        if (c == CR) {
            break;
        }
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                // Scan code 0 above 126, so a quoted 224 stays a character
                // and never reads as an extended key.
                list.words[list.count++] = key_word(pc::us_scan_code(c), c);
            }
        } else if (is_quote(c)) {
            quote = c;
        } else if (c == '/') {
            slash_pending = true;
        } else if (slash_pending) {
            NameResult name = key_name(in, c);
            if (!name.ok) {
                return KeystrokeList{false, 0, {}};
            }
            list.words[list.count++] = name.word;
            slash_pending = false;
        } else if (c != ' ') {
            return KeystrokeList{false, 0, {}};
        }
    }
    return list;
}

}  // namespace viewer
