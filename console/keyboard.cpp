// Keyboard services over BIOS interrupt 16h.

#include "console/keyboard.h"

#include "pc/bios_data.h"

namespace console {

namespace {

constexpr uint16_t ALT_KEYPAD_224 = 0x00E0;
constexpr int BUFFER_SLOTS = (pc::BDA_KEYBOARD_BUFFER_END - pc::BDA_KEYBOARD_BUFFER) / 2;

// What the last read left: when it was taken, and how many keys still
// waited behind it. One program, one keyboard: kept here for the next
// discard_late_keys.
struct LastRead {
    uint32_t ticks = 0;
    int keys_behind = 0;
};
LastRead last_read;

// The next key word, waiting for one; its read is noted for
// discard_late_keys.
KeyCode read_next(pc::Machine& machine) {
    KeyFunctions functions = select_key_functions(machine);
    uint16_t word = machine.bios_read_key(functions.read_function);
    last_read = {machine.bios_tick_count(), waiting_key_count(machine)};
    if (word == pc::WORD_SCREEN_CHANGED)
        return KEY_SCREEN_CHANGED;
    return key_code_of_word(word, functions.grey_marker);
}

uint32_t ticks_since(pc::Machine& machine, uint32_t then) {
    uint32_t now = machine.bios_tick_count();
    return now >= then ? now - then : now + pc::TICKS_PER_DAY - then;  // past midnight
}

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

KeyCode read_command_key(pc::Machine& machine) { return read_next(machine); }

KeyCode read_key(pc::Machine& machine) {
    for (;;) {
        KeyCode key = read_next(machine);
        if (key != KEY_SCREEN_CHANGED)
            return key;
    }
}

KeyCode read_key_if_any(pc::Machine& machine) {
    while (key_available(machine) != 0) {
        KeyCode key = read_next(machine);
        if (key != KEY_SCREEN_CHANGED)
            return key;
    }
    return 0;
}

int waiting_key_count(pc::Machine& machine) {
    int head = machine.bios_word(pc::BDA_KEYBOARD_HEAD);
    int tail = machine.bios_word(pc::BDA_KEYBOARD_TAIL);
    return ((tail - head) / 2 + BUFFER_SLOTS) % BUFFER_SLOTS;
}

void discard_late_keys(pc::Machine& machine) {
    key_available(machine);  // let keys typed meanwhile in
    if (ticks_since(machine, last_read.ticks) < SLOW_COMMAND_TICKS)
        return;
    int waiting = waiting_key_count(machine);
    if (waiting <= last_read.keys_behind)
        return;
    // Cut the buffer back behind the keys that waited before the command.
    machine.disable_interrupts();
    int head = machine.bios_word(pc::BDA_KEYBOARD_HEAD);
    int tail = head + 2 * last_read.keys_behind;
    if (tail >= pc::BDA_KEYBOARD_BUFFER_END)
        tail -= 2 * BUFFER_SLOTS;
    machine.set_bios_word(pc::BDA_KEYBOARD_TAIL, static_cast<uint16_t>(tail));
    machine.enable_interrupts();
}

void flush_keys(pc::Machine& machine) {
    while (read_key_if_any(machine) != 0) {
    }
}

bool stop_key_pressed(pc::Machine& machine) {
    KeyFunctions functions = select_key_functions(machine);
    int32_t word = machine.bios_check_key(functions.check_function);
    if (word < 0)
        return false;
    KeyCode code = key_code_of_word(static_cast<uint16_t>(word), functions.grey_marker);
    if (code != KEY_ESCAPE && code != KEY_CTRL_C)
        return false;
    machine.bios_read_key(functions.read_function);
    return true;
}

}  // namespace console
