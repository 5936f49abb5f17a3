#pragma once
// What a text typed at the search from here is: a plain text, searched for
// by the fast text search, or a pattern for the host's engine; and whether
// its letters ask for their case to be kept (smart case: a capital letter
// in the text, not in an escape such as \W or a class name such as
// [:upper:], makes the search keep case).

#include <cstdint>

namespace console {

// Whether any byte of the text has a meaning in a pattern: \ ^ $ . | ? * +
// ( ) [ ] { }, or is a line end (which a pattern never matches).
bool has_pattern_characters(const uint8_t* text, uint32_t length);

// Whether the text holds a capital letter of its own: A to Z, and in UTF-8
// the capitals of Latin, Greek, Cyrillic and Armenian.
bool has_capital_letter(const uint8_t* text, uint32_t length, bool utf8);

// Whether every byte is ASCII.
bool is_ascii(const uint8_t* text, uint32_t length);

}  // namespace console
