// Scripted key source for tests.

#include "support/scripted_keys.h"

#include "pc/us_keyboard.h"

namespace pc {

uint16_t key_word_of(uint8_t character) {
    switch (character) {
        case 0x0D:
            return 0x1C0D;
        case 0x1B:
            return 0x011B;
        case 0x08:
            return 0x0E08;
        case 0x09:
            return 0x0F09;
        default:
            break;
    }
    if (uint8_t scan = us_scan_code(character); scan != 0)
        return static_cast<uint16_t>((scan << 8) | character);
    if (character >= 1 && character <= 26) {  // Ctrl+letter: the letter's key
        uint8_t letter = static_cast<uint8_t>('a' + character - 1);
        return static_cast<uint16_t>((us_scan_code(letter) << 8) | character);
    }
    return character;  // typed with Alt on the keypad: scan code 0
}

ScriptedKeys::Screen take_screen(const PcModel& machine) {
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

void ScriptedKeys::attach(PcModel& machine, bool capture) {
    machine.set_key_source([this](PcModel& m, bool wait) { return deliver(m, wait); });
    if (capture)
        machine.set_presenter([this](PcModel& m) { screens_.push_back(take_screen(m)); });
}

ScriptedKeys& ScriptedKeys::key(uint16_t word) {
    keys_.push_back({word, false});
    return *this;
}

ScriptedKeys& ScriptedKeys::typed_ahead(uint16_t word) {
    keys_.push_back({word, true});
    return *this;
}

ScriptedKeys& ScriptedKeys::text(const std::string& characters) {
    for (char c : characters)
        key(key_word_of(static_cast<uint8_t>(c)));
    return *this;
}

bool ScriptedKeys::deliver(PcModel& machine, bool wait) {
    if (!wait) {
        // Only keys typed ahead are there when the program merely looks.
        while (!keys_.empty() && keys_.front().typed_ahead) {
            if (!machine.push_key(keys_.front().word))
                break;
            keys_.pop_front();
        }
        return true;
    }
    ++waits_;
    if (keys_.empty())
        throw ScriptExhausted{};
    machine.push_key(keys_.front().word);
    keys_.pop_front();
    return true;
}

}  // namespace pc
