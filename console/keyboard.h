#pragma once
// Keyboard services: BIOS key words turned into one KeyCode per key, waiting
// for keys, testing for them and discarding type-ahead.

#include "pc/key_table.h"
#include "pc/machine.h"

#include <cstdint>

namespace console {

// The character code (1 to 255) for a character key, 256 + the BIOS scan
// code for an extended key; never 0.
using KeyCode = uint16_t;

// The first extended key: 256 + scan code 0.
constexpr KeyCode FIRST_EXTENDED_KEY = 0x100;

// The KeyCode of a BIOS key word: an extended key's, from its scan code, or
// a character key's, from its character.
constexpr KeyCode extended_key(uint16_t word) {
    return static_cast<KeyCode>(FIRST_EXTENDED_KEY + (word >> 8));
}
constexpr KeyCode character_key(uint16_t word) { return static_cast<KeyCode>(word & 0xFF); }
constexpr KeyCode function_key(int number) {
    return extended_key(pc::function_key_word(number, pc::KeyColumn::NORMAL));
}
constexpr KeyCode alt_letter_key(char letter) {
    return extended_key(pc::key_word(pc::us_scan_code(static_cast<uint8_t>(letter)), pc::KeyColumn::ALT));
}

// Ctrl+Break: the BIOS puts word 0000h in the buffer.
constexpr KeyCode KEY_CTRL_BREAK = extended_key(0x0000);
constexpr KeyCode KEY_ALT_T = alt_letter_key('t');
constexpr KeyCode KEY_ALT_U = alt_letter_key('u');
constexpr KeyCode KEY_ALT_P = alt_letter_key('p');
constexpr KeyCode KEY_ALT_F = alt_letter_key('f');
constexpr KeyCode KEY_ALT_L = alt_letter_key('l');
constexpr KeyCode KEY_F1 = function_key(1);
constexpr KeyCode KEY_F2 = function_key(2);
constexpr KeyCode KEY_F3 = function_key(3);
constexpr KeyCode KEY_F4 = function_key(4);
constexpr KeyCode KEY_F5 = function_key(5);
constexpr KeyCode KEY_F6 = function_key(6);
constexpr KeyCode KEY_F7 = function_key(7);
constexpr KeyCode KEY_F8 = function_key(8);
constexpr KeyCode KEY_F9 = function_key(9);
constexpr KeyCode KEY_F10 = function_key(10);
constexpr KeyCode KEY_HOME = extended_key(pc::WORD_HOME);
constexpr KeyCode KEY_UP = extended_key(pc::WORD_UP);
constexpr KeyCode KEY_PAGE_UP = extended_key(pc::WORD_PAGE_UP);
constexpr KeyCode KEY_LEFT = extended_key(pc::WORD_LEFT);
constexpr KeyCode KEY_RIGHT = extended_key(pc::WORD_RIGHT);
constexpr KeyCode KEY_END = extended_key(pc::WORD_END);
constexpr KeyCode KEY_DOWN = extended_key(pc::WORD_DOWN);
constexpr KeyCode KEY_PAGE_DOWN = extended_key(pc::WORD_PAGE_DOWN);
constexpr KeyCode KEY_INSERT = extended_key(pc::WORD_INSERT);
constexpr KeyCode KEY_DELETE = extended_key(pc::WORD_DELETE);
constexpr KeyCode KEY_CTRL_END = extended_key(pc::WORD_CTRL_END);
constexpr KeyCode KEY_ENTER = character_key(pc::WORD_ENTER);
constexpr KeyCode KEY_ESCAPE = character_key(pc::WORD_ESCAPE);
constexpr KeyCode KEY_BACKSPACE = character_key(pc::WORD_BACKSPACE);
constexpr KeyCode KEY_TAB = character_key(pc::WORD_TAB);
// Ctrl with a letter types the letter's control character.
constexpr KeyCode KEY_CTRL_C = 'c' & 0x1F;
constexpr KeyCode KEY_CTRL_F = 'f' & 0x1F;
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
