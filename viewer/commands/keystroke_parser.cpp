#include "viewer/commands/keystroke_parser.h"

#include "pc/key_table.h"

namespace viewer {

namespace {

constexpr std::uint8_t CR = 13;

// The keypad keys named K0 to K9 in the order of their digits, K5 refused.
constexpr std::uint8_t KEYPAD_SCAN_CODES[] = {
    pc::SCAN_INSERT, pc::SCAN_END,  pc::SCAN_DOWN, pc::SCAN_PAGE_DOWN, pc::SCAN_LEFT, 0,
    pc::SCAN_RIGHT,  pc::SCAN_HOME, pc::SCAN_UP,   pc::SCAN_PAGE_UP,
};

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

// F1 to F9 and F0 (F10), alone or with Shift, Ctrl or Alt.
NameResult function_key(Cursor& in, pc::KeyColumn column) {
    std::uint8_t digit = in.next();
    if (!is_digit(digit)) {
        return NAME_ERROR;
    }
    int number = digit == '0' ? 10 : digit - '0';
    return {true, pc::function_key_word(number, column)};
}

NameResult keypad_key(Cursor& in) {
    std::uint8_t c = in.next();
    if (upper(c) == 'D') {
        return {true, pc::WORD_DELETE};
    }
    if (!is_digit(c) || KEYPAD_SCAN_CODES[c - '0'] == 0) {
        return NAME_ERROR;
    }
    return {true, pc::key_word(KEYPAD_SCAN_CODES[c - '0'], pc::KeyColumn::NORMAL)};
}

// SF, CF, AF (function keys) and SL, CL, AL (letters) after S, C or A.
NameResult modified_key(Cursor& in, std::uint8_t modifier) {
    const pc::KeyColumn column = modifier == 'S'   ? pc::KeyColumn::SHIFT
                                 : modifier == 'C' ? pc::KeyColumn::CTRL
                                                   : pc::KeyColumn::ALT;
    std::uint8_t kind = upper(in.next());
    if (kind == 'F') {
        return function_key(in, column);
    }
    if (kind != 'L') {
        return NAME_ERROR;
    }
    std::uint8_t letter = in.next();
    if (!is_letter(letter)) {
        return NAME_ERROR;
    }
    return {true, pc::key_word(pc::us_scan_code(letter), column)};
}

// A key name whose first character has already been read.
NameResult key_name(Cursor& in, std::uint8_t first) {
    if (first == 't') {
        return {true, pc::WORD_TAB};
    }
    switch (upper(first)) {
        case 'R':
            return {true, pc::WORD_ENTER};
        case 'E':
            return {true, pc::WORD_ESCAPE};
        case 'T':
            return {true, pc::WORD_SHIFT_TAB};
        case 'B':
            return {true, pc::WORD_BACKSPACE};
        case 'K':
            return keypad_key(in);
        case 'F':
            return function_key(in, pc::KeyColumn::NORMAL);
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
                list.words[list.count++] = pc::character_word(c);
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
