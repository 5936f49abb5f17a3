// Scripted key source for tests.

#include "pc/scripted_keys.h"

#include <cstring>

namespace pc {

namespace {

// US-layout scan codes of the printable characters, unshifted and shifted.
struct KeyRow {
    uint8_t scan;
    const char* characters;
};

constexpr KeyRow KEY_ROWS[] = {
    {0x02, "1!"}, {0x03, "2@"}, {0x04, "3#"}, {0x05, "4$"}, {0x06, "5%"}, {0x07, "6^"},
    {0x08, "7&"}, {0x09, "8*"}, {0x0A, "9("}, {0x0B, "0)"}, {0x0C, "-_"}, {0x0D, "=+"},
    {0x10, "qQ"}, {0x11, "wW"}, {0x12, "eE"}, {0x13, "rR"}, {0x14, "tT"}, {0x15, "yY"},
    {0x16, "uU"}, {0x17, "iI"}, {0x18, "oO"}, {0x19, "pP"}, {0x1A, "[{"}, {0x1B, "]}"},
    {0x1E, "aA"}, {0x1F, "sS"}, {0x20, "dD"}, {0x21, "fF"}, {0x22, "gG"}, {0x23, "hH"},
    {0x24, "jJ"}, {0x25, "kK"}, {0x26, "lL"}, {0x27, ";:"}, {0x28, "'\""}, {0x29, "`~"},
    {0x2B, "\\|"}, {0x2C, "zZ"}, {0x2D, "xX"}, {0x2E, "cC"}, {0x2F, "vV"}, {0x30, "bB"},
    {0x31, "nN"}, {0x32, "mM"}, {0x33, ",<"}, {0x34, ".>"}, {0x35, "/?"}, {0x39, "  "},
};

} // namespace

// Builds the word the BIOS returns for a key, scan code high and character low: a is 1E61h and A
// is 1E41h.
uint16_t key_word_of(uint8_t character)
{
    // Enter, Backspace and Tab share their codes with Ctrl+M, Ctrl+H and Ctrl+I, so they are
    // settled before the control letters: 08h becomes 0E08h, not 2308h.
    switch (character) {
    case 0x0D: return 0x1C0D;
    case 0x1B: return 0x011B;
    case 0x08: return 0x0E08;
    case 0x09: return 0x0F09;
    default: break;
    }
    for (const KeyRow& row : KEY_ROWS)
        if (row.characters[0] == static_cast<char>(character) ||
            row.characters[1] == static_cast<char>(character))
            return static_cast<uint16_t>((row.scan << 8) | character);
    if (character >= 1 && character <= 26) { // Ctrl+letter
        static const uint8_t letter_scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
                                                 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31,
                                                 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16,
                                                 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        // Indexed by letter, A first: Ctrl+C is 03h and takes the third entry, giving 2E03h.
        return static_cast<uint16_t>((letter_scans[character - 1] << 8) | character);
    }
    return character; // typed with Alt on the keypad: scan code 0
}

// Copies the screen row by row into two parallel lists, so a character and its attribute have the
// same row and column in both.
ScriptedKeys::Screen take_screen(const Machine& machine)
{
    ScriptedKeys::Screen screen;
    for (int row = 0; row < machine.screen_rows(); ++row) {
        std::string attributes;
        for (int c = 0; c < machine.screen_columns(); ++c)
            attributes += static_cast<char>(machine.cell(row, c).attribute);
        screen.characters.push_back(machine.row_text(row));
        screen.attributes.push_back(attributes);
    }
    return screen;
}

void ScriptedKeys::attach(Machine& machine, bool capture)
{
    // Both callbacks hold a pointer to this object, so it must stay alive and in place while the
    // machine can call them.
    machine.set_key_source([this](Machine& m, bool wait) { return deliver(m, wait); });
    if (capture)
        machine.set_presenter([this](Machine& m) { screens_.push_back(take_screen(m)); });
}

ScriptedKeys& ScriptedKeys::key(uint16_t word)
{
    keys_.push_back({word, false});
    return *this;
}

// Such a key is also handed over when the program only looks for one; a key from key() or text()
// waits until the program asks and waits.
ScriptedKeys& ScriptedKeys::typed_ahead(uint16_t word)
{
    keys_.push_back({word, true});
    return *this;
}

ScriptedKeys& ScriptedKeys::text(const std::string& characters)
{
    for (char c : characters)
        key(key_word_of(static_cast<uint8_t>(c)));
    return *this;
}

bool ScriptedKeys::deliver(Machine& machine, bool wait)
{
    if (!wait) {
        // Only keys typed ahead are there when the program merely looks.
        while (!keys_.empty() && keys_.front().typed_ahead) {
            // A key the machine does not take stays at the front for the next look, so the order
            // is kept.
            if (!machine.push_key(keys_.front().word))
                break;
            keys_.pop_front();
        }
        return true;
    }
    // Counted before the check, so the wait that finds the script empty counts too.
    ++waits_;
    if (keys_.empty())
        throw ScriptExhausted{};
    // A wait gets one key, whether typed ahead or not.
    machine.push_key(keys_.front().word);
    keys_.pop_front();
    return true;
}

} // namespace pc
