#pragma once
// UTF-8 as the host reads it in a text file, on the screen and from the
// keyboard: strictly formed characters (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).

#include <cstddef>
#include <cstdint>

namespace pc {

struct Utf8Char {
    std::size_t length = 0;  // bytes; 0 when no whole character starts here
    char32_t code = 0;
    bool incomplete = false;  // the bytes end inside a character that may still be whole
};

// The character that starts at bytes[0], count bytes being there.
Utf8Char utf8_char(const std::uint8_t* bytes, std::size_t count);

// How many bytes of a file's start decide whether it is UTF-8 text.
constexpr std::size_t UTF8_SAMPLE_BYTES = 64 * 1024;

// Whether a file that begins with these bytes is UTF-8 text: every
// character well formed (one cut off by the sample's end excepted, when
// cut) and at least one of them beyond ASCII.
bool looks_utf8(const std::uint8_t* bytes, std::size_t count, bool cut);

}  // namespace pc
