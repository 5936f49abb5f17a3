// BIOS key words of the US keyboard: scan code << 8 | character.
//
// The tables follow the PC BIOS (scan code set 1): a character key carries the
// scan code of the key that types it, an extended key (cursor and function
// keys, Alt combinations) carries character 0, and on an enhanced keyboard the
// grey cursor keys carry E0h instead.
#pragma once

#include <cstdint>

namespace host {

// Modifier bits, as xterm numbers them in its "1 + bits" parameter.
constexpr unsigned MOD_SHIFT = 1;
constexpr unsigned MOD_ALT = 2;
constexpr unsigned MOD_CTRL = 4;

enum class CursorKey { Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete };

constexpr std::uint16_t KEY_ENTER = 0x1C0D;
constexpr std::uint16_t KEY_ESCAPE = 0x011B;
constexpr std::uint16_t KEY_BACKSPACE = 0x0E08;
constexpr std::uint16_t KEY_TAB = 0x0F09;
constexpr std::uint16_t KEY_SHIFT_TAB = 0x0F00;
constexpr std::uint16_t KEY_PAD_ENTER_GREY = 0xE00D;
constexpr std::uint16_t KEY_INSERT = 0x5200;

// The key word of a byte the terminal sends for a key: ASCII with its scan
// code, control bytes as Ctrl+letter, Enter, Tab and Backspace, and CP437
// characters above 7Fh (typed as UTF-8) with scan code 0, as the BIOS gives a
// character typed with Alt on the keypad. Only Ctrl and Alt of `mods` matter.
std::uint16_t char_key_word(std::uint8_t ch, unsigned mods);

// A cursor or editing key with modifiers; `enhanced` marks the grey keys E0h.
std::uint16_t cursor_key_word(CursorKey key, unsigned mods, bool enhanced);

// F1 to F12 with modifiers; 0 for numbers outside 1-12.
std::uint16_t function_key_word(int number, unsigned mods);

}  // namespace host
