// The terminal's keys as BIOS key words of the US keyboard (pc/key_table.h).
//
// A character key carries the scan code of the key that types it, an
// extended key (cursor and function keys, Alt combinations) carries
// character 0, and on an enhanced keyboard the grey cursor keys carry E0h
// instead. Here the terminal's modifiers pick the table's column.
#pragma once

#include <cstdint>

namespace host {

// Modifier bits, as xterm numbers them in its "1 + bits" parameter.
constexpr unsigned MOD_SHIFT = 1;
constexpr unsigned MOD_ALT = 2;
constexpr unsigned MOD_CTRL = 4;

enum class CursorKey { Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete };

// The key word of a byte the terminal sends for a key: ASCII with its scan
// code, control bytes as Ctrl+letter, Enter, Tab and Backspace, and CP437
// characters above 7Fh (typed as UTF-8) with scan code 0, as the BIOS gives a
// character typed with Alt on the keypad. Only Ctrl and Alt of `mods` matter.
std::uint16_t char_key_word(std::uint8_t ch, unsigned mods);

// A cursor or editing key with modifiers; `enhanced` marks the grey keys E0h.
// Shift leaves it as it is (the terminal's Shift+arrow is no keypad digit).
std::uint16_t cursor_key_word(CursorKey key, unsigned mods, bool enhanced);

// F1 to F12 with modifiers; 0 for numbers outside 1-12.
std::uint16_t function_key_word(int number, unsigned mods);

// A key of the numeric keypad in the terminal's application mode, by the
// character it types (0 to 9 with Num Lock, * + - . , / and Enter); 0 for
// any other character.
std::uint16_t keypad_word(std::uint8_t ch, bool enhanced);

}  // namespace host
