#pragma once
// The BIOS key words of the US keyboard, laid out as the keyboard interrupt's
// own translation table: one row per scan code (set 1) with the word the key
// gives alone, with Shift, with Ctrl and with Alt. A word is the scan code in
// the high byte and the character in the low byte; an extended key (cursor,
// function and Alt keys) has character 0. A column the BIOS leaves empty (the
// key gives nothing in that state) holds NO_WORD.
//
// Everything here is constant and needs no system header, so a DOS build and
// the Linux terminal's decoder use the same table.

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr uint16_t NO_WORD = 0xFFFF;

struct KeyRow {
    uint8_t scan;
    uint16_t normal, shift, ctrl, alt;
};

enum class KeyColumn { NORMAL, SHIFT, CTRL, ALT };

// Scan codes 00h to 58h. The keypad rows (47h to 53h) give the cursor keys
// alone and the digits with Shift (as with Num Lock); their Alt column holds
// what Alt gives with the grey key of the same name on an enhanced keyboard,
// since Alt with a keypad digit types a character by its number instead.
constexpr std::array<KeyRow, 0x59> KEY_TABLE = {{
    // clang-format off
    // scan normal   shift    ctrl     alt
    {0x00, NO_WORD, NO_WORD, NO_WORD, NO_WORD},
    {0x01, 0x011B,  0x011B,  0x011B,  0x0100},  // Esc
    {0x02, 0x0231,  0x0221,  NO_WORD, 0x7800},  // 1 !
    {0x03, 0x0332,  0x0340,  0x0300,  0x7900},  // 2 @ (Ctrl+2 is NUL)
    {0x04, 0x0433,  0x0423,  NO_WORD, 0x7A00},  // 3 #
    {0x05, 0x0534,  0x0524,  NO_WORD, 0x7B00},  // 4 $
    {0x06, 0x0635,  0x0625,  NO_WORD, 0x7C00},  // 5 %
    {0x07, 0x0736,  0x075E,  0x071E,  0x7D00},  // 6 ^
    {0x08, 0x0837,  0x0826,  NO_WORD, 0x7E00},  // 7 &
    {0x09, 0x0938,  0x092A,  NO_WORD, 0x7F00},  // 8 *
    {0x0A, 0x0A39,  0x0A28,  NO_WORD, 0x8000},  // 9 (
    {0x0B, 0x0B30,  0x0B29,  NO_WORD, 0x8100},  // 0 )
    {0x0C, 0x0C2D,  0x0C5F,  0x0C1F,  0x8200},  // - _
    {0x0D, 0x0D3D,  0x0D2B,  NO_WORD, 0x8300},  // = +
    {0x0E, 0x0E08,  0x0E08,  0x0E7F,  0x0E00},  // Backspace
    {0x0F, 0x0F09,  0x0F00,  0x9400,  0xA500},  // Tab
    {0x10, 0x1071,  0x1051,  0x1011,  0x1000},  // q
    {0x11, 0x1177,  0x1157,  0x1117,  0x1100},  // w
    {0x12, 0x1265,  0x1245,  0x1205,  0x1200},  // e
    {0x13, 0x1372,  0x1352,  0x1312,  0x1300},  // r
    {0x14, 0x1474,  0x1454,  0x1414,  0x1400},  // t
    {0x15, 0x1579,  0x1559,  0x1519,  0x1500},  // y
    {0x16, 0x1675,  0x1655,  0x1615,  0x1600},  // u
    {0x17, 0x1769,  0x1749,  0x1709,  0x1700},  // i
    {0x18, 0x186F,  0x184F,  0x180F,  0x1800},  // o
    {0x19, 0x1970,  0x1950,  0x1910,  0x1900},  // p
    {0x1A, 0x1A5B,  0x1A7B,  0x1A1B,  0x1A00},  // [ {
    {0x1B, 0x1B5D,  0x1B7D,  0x1B1D,  0x1B00},  // ] }
    {0x1C, 0x1C0D,  0x1C0D,  0x1C0A,  0x1C00},  // Enter
    {0x1D, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // Ctrl
    {0x1E, 0x1E61,  0x1E41,  0x1E01,  0x1E00},  // a
    {0x1F, 0x1F73,  0x1F53,  0x1F13,  0x1F00},  // s
    {0x20, 0x2064,  0x2044,  0x2004,  0x2000},  // d
    {0x21, 0x2166,  0x2146,  0x2106,  0x2100},  // f
    {0x22, 0x2267,  0x2247,  0x2207,  0x2200},  // g
    {0x23, 0x2368,  0x2348,  0x2308,  0x2300},  // h
    {0x24, 0x246A,  0x244A,  0x240A,  0x2400},  // j
    {0x25, 0x256B,  0x254B,  0x250B,  0x2500},  // k
    {0x26, 0x266C,  0x264C,  0x260C,  0x2600},  // l
    {0x27, 0x273B,  0x273A,  NO_WORD, 0x2700},  // ; :
    {0x28, 0x2827,  0x2822,  NO_WORD, 0x2800},  // ' "
    {0x29, 0x2960,  0x297E,  NO_WORD, 0x2900},  // ` ~
    {0x2A, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // left Shift
    {0x2B, 0x2B5C,  0x2B7C,  0x2B1C,  0x2B00},  // \ |
    {0x2C, 0x2C7A,  0x2C5A,  0x2C1A,  0x2C00},  // z
    {0x2D, 0x2D78,  0x2D58,  0x2D18,  0x2D00},  // x
    {0x2E, 0x2E63,  0x2E43,  0x2E03,  0x2E00},  // c
    {0x2F, 0x2F76,  0x2F56,  0x2F16,  0x2F00},  // v
    {0x30, 0x3062,  0x3042,  0x3002,  0x3000},  // b
    {0x31, 0x316E,  0x314E,  0x310E,  0x3100},  // n
    {0x32, 0x326D,  0x324D,  0x320D,  0x3200},  // m
    {0x33, 0x332C,  0x333C,  NO_WORD, 0x3300},  // , <
    {0x34, 0x342E,  0x343E,  NO_WORD, 0x3400},  // . >
    {0x35, 0x352F,  0x353F,  NO_WORD, 0x3500},  // / ?
    {0x36, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // right Shift
    {0x37, 0x372A,  0x372A,  0x9600,  0x3700},  // keypad *
    {0x38, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // Alt
    {0x39, 0x3920,  0x3920,  0x3920,  0x3920},  // Space
    {0x3A, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // Caps Lock
    {0x3B, 0x3B00,  0x5400,  0x5E00,  0x6800},  // F1
    {0x3C, 0x3C00,  0x5500,  0x5F00,  0x6900},  // F2
    {0x3D, 0x3D00,  0x5600,  0x6000,  0x6A00},  // F3
    {0x3E, 0x3E00,  0x5700,  0x6100,  0x6B00},  // F4
    {0x3F, 0x3F00,  0x5800,  0x6200,  0x6C00},  // F5
    {0x40, 0x4000,  0x5900,  0x6300,  0x6D00},  // F6
    {0x41, 0x4100,  0x5A00,  0x6400,  0x6E00},  // F7
    {0x42, 0x4200,  0x5B00,  0x6500,  0x6F00},  // F8
    {0x43, 0x4300,  0x5C00,  0x6600,  0x7000},  // F9
    {0x44, 0x4400,  0x5D00,  0x6700,  0x7100},  // F10
    {0x45, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // Num Lock
    {0x46, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // Scroll Lock
    {0x47, 0x4700,  0x4737,  0x7700,  0x9700},  // Home, 7
    {0x48, 0x4800,  0x4838,  0x8D00,  0x9800},  // Up, 8
    {0x49, 0x4900,  0x4939,  0x8400,  0x9900},  // PgUp, 9
    {0x4A, 0x4A2D,  0x4A2D,  0x8E00,  0x4A00},  // keypad -
    {0x4B, 0x4B00,  0x4B34,  0x7300,  0x9B00},  // Left, 4
    {0x4C, 0x4C00,  0x4C35,  0x8F00,  NO_WORD},  // keypad 5
    {0x4D, 0x4D00,  0x4D36,  0x7400,  0x9D00},  // Right, 6
    {0x4E, 0x4E2B,  0x4E2B,  0x9000,  0x4E00},  // keypad +
    {0x4F, 0x4F00,  0x4F31,  0x7500,  0x9F00},  // End, 1
    {0x50, 0x5000,  0x5032,  0x9100,  0xA000},  // Down, 2
    {0x51, 0x5100,  0x5133,  0x7600,  0xA100},  // PgDn, 3
    {0x52, 0x5200,  0x5230,  0x9200,  0xA200},  // Ins, 0
    {0x53, 0x5300,  0x532E,  0x9300,  0xA300},  // Del, .
    {0x54, NO_WORD, NO_WORD, NO_WORD, NO_WORD},  // SysRq
    {0x55, NO_WORD, NO_WORD, NO_WORD, NO_WORD},
    {0x56, NO_WORD, NO_WORD, NO_WORD, NO_WORD},
    {0x57, 0x8500,  0x8700,  0x8900,  0x8B00},  // F11
    {0x58, 0x8600,  0x8800,  0x8A00,  0x8C00},  // F12
    // clang-format on
}};

constexpr bool rows_in_scan_order() {
    for (std::size_t i = 0; i < KEY_TABLE.size(); ++i) {
        if (KEY_TABLE[i].scan != i)
            return false;
    }
    return true;
}
static_assert(rows_in_scan_order(), "row n of the key table is scan code n");

// The grey keys of an enhanced keyboard that have no row of their own: the
// BIOS marks them with E0h in the character byte.
constexpr uint8_t GREY_KEY_MARKER = 0xE0;
constexpr uint16_t WORD_PAD_ENTER = 0xE00D;
constexpr uint16_t WORD_PAD_SLASH = 0xE02F;

// Scan codes of the keys the programs name.
constexpr uint8_t SCAN_ESCAPE = 0x01;
constexpr uint8_t SCAN_BACKSPACE = 0x0E;
constexpr uint8_t SCAN_TAB = 0x0F;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_PAD_STAR = 0x37;
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_F11 = 0x57;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_PAD_MINUS = 0x4A;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_PAD_5 = 0x4C;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_PAD_PLUS = 0x4E;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_DELETE = 0x53;

// The word of a key in one state; NO_WORD where the table has none.
constexpr uint16_t key_word(uint8_t scan, KeyColumn column) {
    if (scan >= KEY_TABLE.size())
        return NO_WORD;
    const KeyRow& row = KEY_TABLE[scan];
    switch (column) {
        case KeyColumn::NORMAL:
            return row.normal;
        case KeyColumn::SHIFT:
            return row.shift;
        case KeyColumn::CTRL:
            return row.ctrl;
        case KeyColumn::ALT:
            return row.alt;
    }
    return NO_WORD;
}

namespace key_table_detail {

// For each byte, the first row in scan-code order whose normal or shifted
// word carries it as a printable character, so the main keys win over the
// keypad.
constexpr std::array<uint8_t, 256> printable_scan_codes() {
    std::array<uint8_t, 256> codes{};
    for (const KeyRow& row : KEY_TABLE) {
        for (uint16_t word : {row.normal, row.shift}) {
            const uint8_t character = static_cast<uint8_t>(word & 0xFF);
            if (word != NO_WORD && character >= 0x20 && character <= 0x7E && codes[character] == 0)
                codes[character] = row.scan;
        }
    }
    return codes;
}

constexpr std::array<uint8_t, 256> PRINTABLE_SCAN_CODES = printable_scan_codes();

}  // namespace key_table_detail

// The key that types a printable character (20h to 7Eh); 0 for every other
// byte.
constexpr uint8_t us_scan_code(uint8_t character) {
    return key_table_detail::PRINTABLE_SCAN_CODES[character];
}

// The word a character key types: its key's scan code with the character,
// or the character alone (scan code 0) where no key types it, as the BIOS
// gives a character typed by its number with Alt on the keypad.
constexpr uint16_t character_word(uint8_t character) {
    return static_cast<uint16_t>(us_scan_code(character) << 8 | character);
}

// The key that types a control character (00h to 1Fh): Escape, Enter,
// Backspace and Tab by themselves, every other one with Ctrl (Ctrl+A for
// 01h, Ctrl+2 for 00h, Ctrl+Enter for 0Ah). NO_WORD above 1Fh.
constexpr uint16_t control_word(uint8_t character) {
    if (character > 0x1F)
        return NO_WORD;
    for (const KeyRow& row : KEY_TABLE) {
        if (character != 0 && row.normal == (row.scan << 8 | character))
            return row.normal;
    }
    for (const KeyRow& row : KEY_TABLE) {
        if (row.ctrl != NO_WORD && row.ctrl == (row.scan << 8 | character))
            return row.ctrl;
    }
    return NO_WORD;
}

// The word of the key that types a byte: a control character with its own
// key or with Ctrl, every other byte as character_word gives it.
constexpr uint16_t typed_word(uint8_t character) {
    const uint16_t control = control_word(character);
    return control != NO_WORD ? control : character_word(character);
}

// F1 to F12 in one state; NO_WORD for other numbers.
constexpr uint16_t function_key_word(int number, KeyColumn column) {
    if (number < 1 || number > 12)
        return NO_WORD;
    const int scan = number <= 10 ? SCAN_F1 + number - 1 : SCAN_F11 + number - 11;
    return key_word(static_cast<uint8_t>(scan), column);
}

// Named words, straight from the table.
constexpr uint16_t WORD_ESCAPE = key_word(SCAN_ESCAPE, KeyColumn::NORMAL);
constexpr uint16_t WORD_BACKSPACE = key_word(SCAN_BACKSPACE, KeyColumn::NORMAL);
constexpr uint16_t WORD_TAB = key_word(SCAN_TAB, KeyColumn::NORMAL);
constexpr uint16_t WORD_SHIFT_TAB = key_word(SCAN_TAB, KeyColumn::SHIFT);
constexpr uint16_t WORD_ENTER = key_word(SCAN_ENTER, KeyColumn::NORMAL);
constexpr uint16_t WORD_HOME = key_word(SCAN_HOME, KeyColumn::NORMAL);
constexpr uint16_t WORD_UP = key_word(SCAN_UP, KeyColumn::NORMAL);
constexpr uint16_t WORD_PAGE_UP = key_word(SCAN_PAGE_UP, KeyColumn::NORMAL);
constexpr uint16_t WORD_LEFT = key_word(SCAN_LEFT, KeyColumn::NORMAL);
constexpr uint16_t WORD_RIGHT = key_word(SCAN_RIGHT, KeyColumn::NORMAL);
constexpr uint16_t WORD_END = key_word(SCAN_END, KeyColumn::NORMAL);
constexpr uint16_t WORD_DOWN = key_word(SCAN_DOWN, KeyColumn::NORMAL);
constexpr uint16_t WORD_PAGE_DOWN = key_word(SCAN_PAGE_DOWN, KeyColumn::NORMAL);
constexpr uint16_t WORD_INSERT = key_word(SCAN_INSERT, KeyColumn::NORMAL);
constexpr uint16_t WORD_DELETE = key_word(SCAN_DELETE, KeyColumn::NORMAL);
constexpr uint16_t WORD_CTRL_END = key_word(SCAN_END, KeyColumn::CTRL);
constexpr uint16_t WORD_F1 = function_key_word(1, KeyColumn::NORMAL);
constexpr uint16_t WORD_F2 = function_key_word(2, KeyColumn::NORMAL);
constexpr uint16_t WORD_F3 = function_key_word(3, KeyColumn::NORMAL);
constexpr uint16_t WORD_F9 = function_key_word(9, KeyColumn::NORMAL);
constexpr uint16_t WORD_ALT_F = key_word(us_scan_code('f'), KeyColumn::ALT);
constexpr uint16_t WORD_ALT_L = key_word(us_scan_code('l'), KeyColumn::ALT);
constexpr uint16_t WORD_ALT_P = key_word(us_scan_code('p'), KeyColumn::ALT);
constexpr uint16_t WORD_ALT_T = key_word(us_scan_code('t'), KeyColumn::ALT);
constexpr uint16_t WORD_ALT_U = key_word(us_scan_code('u'), KeyColumn::ALT);
constexpr uint16_t WORD_CTRL_C = control_word(0x03);

// Ctrl+Break: the empty word.
constexpr uint16_t WORD_CTRL_BREAK = 0x0000;

// Whether a word is the Ins key (keypad or grey), which toggles the insert
// state when it is typed.
constexpr bool is_insert_word(uint16_t word) {
    return (word >> 8) == SCAN_INSERT && ((word & 0xFF) == 0 || (word & 0xFF) == GREY_KEY_MARKER);
}

}  // namespace pc
