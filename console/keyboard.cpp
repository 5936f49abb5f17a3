// Keyboard services over BIOS interrupt 16h.

#include "console/keyboard.h"

#include "pc/bios_data.h"
#include "pc/host_services.h"

namespace console {

namespace {

constexpr uint16_t ALT_KEYPAD_224 = 0x00E0;
constexpr int BUFFER_SLOTS = (pc::BDA_KEYBOARD_BUFFER_END - pc::BDA_KEYBOARD_BUFFER) / 2;

// What the last read left: when it was taken, and how many keys still
// waited behind it (held ones too). One program, one keyboard: kept here
// for the next discard_late_keys.
struct LastRead {
    uint32_t ticks = 0;
    int keys_behind = 0;
};
LastRead last_read;

// Keys waiting: in the buffer, and held by the host behind a full one.
int keys_in_line(pc::Machine& machine) {
    return waiting_key_count(machine) + static_cast<int>(pc::held_key_count(machine));
}

// The next key word, waiting for one; its read is noted for
// discard_late_keys.
KeyCode read_next(pc::Machine& machine) {
    KeyFunctions functions = select_key_functions(machine);
    uint16_t word = machine.bios_read_key(functions.read_function);
    last_read = {machine.bios_tick_count(), keys_in_line(machine)};
    if (word == pc::WORD_SCREEN_CHANGED)
        return KEY_SCREEN_CHANGED;
    return key_code_of_word(word, functions.grey_marker);
}

// The ring buffer slot count keys on from slot.
uint16_t slot_behind(uint16_t slot, int count) {
    int behind = slot + 2 * count;
    if (behind >= pc::BDA_KEYBOARD_BUFFER_END)
        behind -= 2 * BUFFER_SLOTS;
    return static_cast<uint16_t>(behind);
}

uint16_t slot_behind_head(pc::Machine& machine, int count) {
    return slot_behind(machine.bios_word(pc::BDA_KEYBOARD_HEAD), count);
}

// Cuts the buffer back behind its first count keys; interrupts are off.
void keep_first_keys(pc::Machine& machine, int count) {
    machine.set_bios_word(pc::BDA_KEYBOARD_TAIL, slot_behind_head(machine, count));
}

// Keeps the first count keys in line and drops those behind them.
void keep_first_in_line(pc::Machine& machine, int count) {
    int waiting = waiting_key_count(machine);
    if (count < waiting) {
        machine.disable_interrupts();
        keep_first_keys(machine, count);
        machine.enable_interrupts();
        pc::drop_held_keys(machine, 0);
    } else {
        pc::drop_held_keys(machine, static_cast<uint32_t>(count - waiting));
    }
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
    if (keys_in_line(machine) > last_read.keys_behind)
        keep_first_in_line(machine, last_read.keys_behind);
}

bool key_typed_since_command(pc::Machine& machine) {
    key_available(machine);  // let keys typed meanwhile in
    return keys_in_line(machine) > last_read.keys_behind;
}

void drop_keys_typed_since_command(pc::Machine& machine) {
    keep_first_in_line(machine, last_read.keys_behind);
}

void count_waiting_keys_as_typed_before(pc::Machine& machine) {
    last_read = {machine.bios_tick_count(), keys_in_line(machine)};
}

void flush_keys(pc::Machine& machine) {
    while (read_key_if_any(machine) != 0) {
    }
}

bool stop_key_pressed(pc::Machine& machine) {
    key_available(machine);  // let keys typed meanwhile in
    uint8_t grey_marker = select_key_functions(machine).grey_marker;
    machine.disable_interrupts();
    // Only keys that came after the command's own key can stop it: those
    // already waiting then (the keystroke parameter, a paste) run after it.
    int waiting = waiting_key_count(machine);
    int before = last_read.keys_behind < waiting ? last_read.keys_behind : waiting;
    bool stop = false;
    uint16_t slot = slot_behind_head(machine, before);
    for (int k = before; k < waiting && !stop; ++k) {
        KeyCode code = key_code_of_word(machine.bios_word(slot), grey_marker);
        stop = code == KEY_ESCAPE || code == KEY_CTRL_C;
        slot = slot_behind(slot, 1);
    }
    machine.enable_interrupts();
    // The keys typed while the command ran go with the stop key.
    if (stop)
        keep_first_in_line(machine, before);
    return stop;
}

}  // namespace console
