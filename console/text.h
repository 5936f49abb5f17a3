#pragma once
// Small text routines on byte strings in code page 437, zero-ended unless a
// count goes with them. Case folding touches only the 26 letters a to z.

#include <cstdint>

namespace console {

// Bytes before the zero byte.
uint32_t measure_text(const uint8_t* text);
uint32_t measure_text(const char* text);

// a to z changed to A to Z in place, up to the zero byte.
void upper_case_text(uint8_t* text);
void upper_case_text(char* text);

// a to z changed to A to Z in count bytes; 0 does nothing.
void upper_case_bytes(uint8_t* area, uint32_t count);

// Trailing blanks (20h only) cut by a zero byte; returns the new length.
uint32_t clear_if_blank(uint8_t* text);
uint32_t clear_if_blank(char* text);

void copy_bytes(const uint8_t* source, uint8_t* destination, uint32_t count);
// copy_bytes, then a zero byte at destination + count.
void copy_text(const uint8_t* source, uint8_t* destination, uint32_t count);

// A number in at least width characters
// (more when the value has more digits), right-aligned, then a zero byte,
// never more than capacity bytes in all. Returns the characters written.
uint32_t format_wide_number(uint64_t value, uint8_t* destination, uint32_t width, uint32_t capacity);

}  // namespace console
