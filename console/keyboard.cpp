// Keyboard services over BIOS interrupt 16h.

#include "console/keyboard.h"

#include "pc/bios_data.h"

namespace console {

namespace {

constexpr uint16_t ALT_KEYPAD_224 = 0x00E0;

}  // namespace

KeyFunctions select_key_functions(pc::Machine& machine) {
    if (machine.bios_byte(pc::BDA_KEYBOARD_STATUS) & pc::KEYBOARD_STATUS_ENHANCED)
        return {0x10, 0x11, 0xE0};
    return {0x00, 0x01, 0x00};
}

KeyCode key_code_of_word(uint16_t word, uint8_t grey_marker) {
    // Alt+224 on the keypad has scan code 0 and character E0h: a character,
    // although its low byte looks like the grey-key marker.
    if (word == ALT_KEYPAD_224)
        return 224;
    uint8_t character = static_cast<uint8_t>(word & 0xFF);
    if (character == 0 || (grey_marker != 0 && character == grey_marker))
        return static_cast<KeyCode>(0x100 + (word >> 8));
    return character;
}

uint8_t key_available(pc::Machine& machine) {
    return machine.bios_check_key(select_key_functions(machine).check_function) >= 0 ? 1 : 0;
}

KeyCode read_key(pc::Machine& machine) {
    KeyFunctions functions = select_key_functions(machine);
    return key_code_of_word(machine.bios_read_key(functions.read_function), functions.grey_marker);
}

KeyCode read_key_if_any(pc::Machine& machine) {
    if (key_available(machine) == 0)
        return 0;
    return read_key(machine);
}

void flush_keys(pc::Machine& machine) {
    while (read_key_if_any(machine) != 0) {
    }
}

}  // namespace console
