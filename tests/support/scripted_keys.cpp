// Scripted key source for tests.

#include "support/scripted_keys.h"

#include "pc/key_table.h"

namespace pc {

uint16_t key_word_of(uint8_t character) { return typed_word(character); }

ScriptedKeys::Screen take_screen(const PcModel& machine) {
    ScriptedKeys::Screen screen;
    for (int row = 0; row < machine.screen_rows(); ++row) {
        std::string attributes;
        for (int c = 0; c < machine.screen_columns(); ++c)
            attributes += static_cast<char>(machine.cell(row, c).attribute);
        // Both strings have one entry per row, and an attribute's index in its string is its
        // column.
        screen.characters.push_back(machine.row_text(row));
        screen.attributes.push_back(attributes);
    }
    return screen;
}

void ScriptedKeys::attach(PcModel& machine, bool capture) {
    // The callbacks hold this object's address, so it must not be moved or copied elsewhere while
    // the machine uses them.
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

// Entries leave strictly from the front: a key that is not typed ahead holds back the typed-ahead
// keys behind it until a wait has taken it.
bool ScriptedKeys::deliver(PcModel& machine, bool wait) {
    if (!wait) {
        // Only keys typed ahead are there when the program merely looks.
        while (!keys_.empty() && keys_.front().typed_ahead) {
            // A refused key stays at the front, so a later call offers it again in the same order.
            if (!machine.push_key(keys_.front().word))
                break;
            keys_.pop_front();
        }
        return true;
    }
    // Counted before the script is checked, so the wait that throws is included in waits().
    ++waits_;
    if (keys_.empty())
        throw ScriptExhausted{};
    machine.push_key(keys_.front().word);
    keys_.pop_front();
    return true;
}

}  // namespace pc
