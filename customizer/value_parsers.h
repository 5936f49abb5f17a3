#pragma once

#include <cstddef>
#include <cstdint>

#include "customizer/line_text.h"
#include "customizer/step_result.h"

// The small character and number operations that every customization line
// step shares.
namespace customizer {

bool is_digit_char(std::uint8_t c);
// Folds only a to z; every other byte is returned as it is.
std::uint8_t upper_case_char(std::uint8_t c);
// 0-based position of the first c in the zero-ended text, or -1.
int char_position(std::uint8_t c, const char* text);

struct IntegerReading {
    std::uint16_t value = 0;  // negated (in 16 bits) after a '-'
    std::size_t stop = 0;     // the character that ended the number
    std::size_t next = 0;     // one past it
    bool overflow = false;    // the number reached 32,768 or more
};

// Reads a decimal number at a position: blanks and TABs skipped, an optional
// sign, the digits. The character that ends the number, a zero byte
// included, is consumed; no digits give 0.
IntegerReading read_integer(const LineText& line, std::size_t position);

struct BoundedInteger {
    StepResult result;
    std::uint16_t value = 0;
    std::size_t next = 0;
};

// The number that must begin right at the position, no larger than maximum;
// range_message names a value above it.
BoundedInteger parse_bounded_integer(const LineText& line, std::size_t position, std::uint16_t maximum,
                                     const char* range_message);

}  // namespace customizer
