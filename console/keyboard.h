#pragma once
// Keyboard services: BIOS key words turned into one KeyCode per key, waiting
// for keys, testing for them and discarding type-ahead.

#include "pc/machine.h"

#include <cstdint>

namespace console {

// The character code (1 to 255) for a character key, 256 + the BIOS scan
// code for an extended key; never 0.
using KeyCode = uint16_t;

// The first extended key: 256 + scan code 0.
constexpr KeyCode FIRST_EXTENDED_KEY = 0x100;

constexpr KeyCode KEY_CTRL_BREAK = 0x100;
constexpr KeyCode KEY_ALT_T = 0x114;
constexpr KeyCode KEY_ALT_U = 0x116;
constexpr KeyCode KEY_ALT_P = 0x119;
constexpr KeyCode KEY_ALT_F = 0x121;
constexpr KeyCode KEY_ALT_L = 0x126;
constexpr KeyCode KEY_F1 = 0x13B;
constexpr KeyCode KEY_F2 = 0x13C;
constexpr KeyCode KEY_F3 = 0x13D;
constexpr KeyCode KEY_F4 = 0x13E;
constexpr KeyCode KEY_F5 = 0x13F;
constexpr KeyCode KEY_F6 = 0x140;
constexpr KeyCode KEY_F7 = 0x141;
constexpr KeyCode KEY_F8 = 0x142;
constexpr KeyCode KEY_F9 = 0x143;
constexpr KeyCode KEY_F10 = 0x144;
constexpr KeyCode KEY_HOME = 0x147;
constexpr KeyCode KEY_UP = 0x148;
constexpr KeyCode KEY_PAGE_UP = 0x149;
constexpr KeyCode KEY_LEFT = 0x14B;
constexpr KeyCode KEY_RIGHT = 0x14D;
constexpr KeyCode KEY_END = 0x14F;
constexpr KeyCode KEY_DOWN = 0x150;
constexpr KeyCode KEY_PAGE_DOWN = 0x151;
constexpr KeyCode KEY_INSERT = 0x152;
constexpr KeyCode KEY_DELETE = 0x153;
constexpr KeyCode KEY_CTRL_END = 0x175;
constexpr KeyCode KEY_ENTER = 0x0D;
constexpr KeyCode KEY_ESCAPE = 0x1B;
constexpr KeyCode KEY_BACKSPACE = 0x08;
constexpr KeyCode KEY_TAB = 0x09;
constexpr KeyCode KEY_CTRL_C = 0x03;
constexpr KeyCode KEY_CTRL_F = 0x06;
// Not a key: the host's notice that the screen changed size
// (pc::WORD_SCREEN_CHANGED), given only by read_command_key.
constexpr KeyCode KEY_SCREEN_CHANGED = 0x1FF;

// A command that runs this long or longer drops the keys typed while it ran:
// three clock ticks, about 165 ms, the nearest the PC's clock comes to the
// 150 ms within which a key repeat or a paste has all arrived.
constexpr uint32_t SLOW_COMMAND_TICKS = 3;

// The BIOS keyboard functions to use and the grey-key marker.
struct KeyFunctions {
    uint8_t read_function = 0x00;   // 00h or 10h
    uint8_t check_function = 0x01;  // 01h or 11h
    uint8_t grey_marker = 0x00;     // 0 or E0h
};

// Enhanced pair (10h/11h, marker E0h) when bit 4 of 0040h:0096h is set,
// else the standard pair (00h/01h, marker 0).
KeyFunctions select_key_functions(pc::Machine& machine);

// 1 if a key is waiting (it stays waiting), else 0.
uint8_t key_available(pc::Machine& machine);

// Waits for the next key and removes it. Screen-size notices are passed over.
KeyCode read_key(pc::Machine& machine);

// As read_key, but a screen-size notice comes back as KEY_SCREEN_CHANGED, so
// that the main loop can lay its screen out again.
KeyCode read_command_key(pc::Machine& machine);

// Keys waiting in the BIOS keyboard buffer.
int waiting_key_count(pc::Machine& machine);

// Type-ahead after a command: when the command ran SLOW_COMMAND_TICKS or
// longer since the last key was read, the keys typed while it ran are
// discarded; those that were already waiting behind that key (a burst, a
// paste, a turn of the wheel, the keystroke parameter, keys held behind a
// full buffer) stay.
void discard_late_keys(pc::Machine& machine);

// Whether a key was typed since the command's key was read: keys already
// waiting behind that key (the keystroke parameter, a paste, keys held
// behind a full buffer) never count, so they never stop a long reading.
bool key_typed_since_command(pc::Machine& machine);
// Drops the keys typed since the command's key was read; those that were
// waiting behind it stay.
void drop_keys_typed_since_command(pc::Machine& machine);
// The keys waiting now count as typed before the next command (the
// keystroke parameter, queued before any key is read).
void count_waiting_keys_as_typed_before(pc::Machine& machine);

// The KeyCode of a waiting key (removed), or 0 when none waits.
KeyCode read_key_if_any(pc::Machine& machine);

// Discards every waiting key; returns at once when none waits.
void flush_keys(pc::Machine& machine);

// Whether the user asks a long command to stop: an Escape or Ctrl-C typed
// since the command's key was read. Keys already waiting then never stop it
// and stay; on a stop the keys typed since go, the stop key with them.
bool stop_key_pressed(pc::Machine& machine);

// The KeyCode of a BIOS key word, given the grey-key marker in use.
KeyCode key_code_of_word(uint16_t word, uint8_t grey_marker);

// Tests on the whole 16-bit value, so no extended key is a digit or letter.
constexpr bool is_digit_key(KeyCode code) { return code >= 48 && code <= 57; }
constexpr bool is_letter_key(KeyCode code) {
    return (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}
constexpr KeyCode lower_key(KeyCode code) {
    return (code >= 65 && code <= 90) ? static_cast<KeyCode>(code + 32) : code;
}

}  // namespace console
