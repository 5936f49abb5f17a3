// The keystroke parameter of the viewer's command line: everything after the
// file name, read as a list of keys that are carried out as if typed.
//
// The parser is a pure function from the parameter's bytes to BIOS key words
// (scan code in the high byte, character in the low byte); queue_keystrokes
// (declared in commands.h) puts its result into the BIOS keyboard buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace viewer {

// The BIOS ring of 16 slots holds at most 15 keys, since its tail may never
// reach its head.
constexpr std::size_t KEYSTROKE_LIMIT = 15;

struct KeystrokeList {
    bool valid = true;       // false: the whole parameter is void
    std::uint8_t count = 0;  // keys in words[] (0 when not valid)
    std::uint16_t words[KEYSTROKE_LIMIT] = {};
};

// Parses the parameter from its first byte up to its carriage return or the
// end of the data, whichever comes first. Parsing stops after the 15th key;
// what follows it is not looked at. Any error voids every key parsed so far.
KeystrokeList parse_keystrokes(const std::uint8_t* text, std::size_t length);

}  // namespace viewer
