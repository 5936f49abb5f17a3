/*
 * Supplies the character tests and decimal readers used to take customization lines apart.
 * read_integer is the lenient reader, which accepts blanks and a sign and reports overflow as a
 * flag; parse_bounded_integer wraps it with a strict start and an upper limit, and turns trouble
 * into a message.
 */
#include "customizer/value_parsers.h"

#include "customizer/messages.h"

namespace customizer {

namespace {
constexpr std::uint32_t OVERFLOW_AT = 32768;
}

bool is_digit_char(std::uint8_t c) { return c >= '0' && c <= '9'; }

std::uint8_t upper_case_char(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c;
}

// A zero c gives -1, because the loop stops before comparing the ending zero.
int char_position(std::uint8_t c, const char* text) {
    for (int i = 0; text[i] != 0; ++i) {
        if (static_cast<std::uint8_t>(text[i]) == c)
            return i;
    }
    return -1;
}

IntegerReading read_integer(const LineText& line, std::size_t position) {
    IntegerReading reading;
    std::size_t at = position;
    while (line.at(at) == ' ' || line.at(at) == '\t')
        ++at;
    bool negative = false;
    if (line.at(at) == '+' || line.at(at) == '-') {
        negative = line.at(at) == '-';
        ++at;
    }
    // The sum stops growing once it has overflowed, so a long run of digits
    // cannot wrap back into range.
    std::uint32_t sum = 0;
    while (is_digit_char(line.at(at))) {
        if (sum < OVERFLOW_AT)
            sum = sum * 10 + (line.at(at) - '0');
        // Digits are still passed over after an overflow, so stop lies behind the whole number.
        ++at;
    }
    reading.overflow = sum >= OVERFLOW_AT;
    const auto magnitude = static_cast<std::uint16_t>(reading.overflow ? 0 : sum);
    reading.value = negative ? static_cast<std::uint16_t>(0u - magnitude) : magnitude;
    // The ending character is consumed.
    reading.stop = at;
    reading.next = step_over(at);
    return reading;
}

BoundedInteger parse_bounded_integer(const LineText& line, std::size_t position, std::uint16_t maximum,
                                     const char* range_message) {
    BoundedInteger bounded;
    // Refuses the leading blanks and signs that read_integer would take, so no negated value gets
    // through.
    if (!is_digit_char(line.at(position))) {
        bounded.result = StepResult::failure(INTEGER_MISSING);
        return bounded;
    }
    const IntegerReading reading = read_integer(line, position);
    // With a maximum of 20, 25 gives range_message, but 40000 overflows and gives INTEGER_MISSING.
    if (reading.overflow) {
        bounded.result = StepResult::failure(INTEGER_MISSING);
    } else if (reading.value > maximum) {
        bounded.result = StepResult::failure(range_message);
    } else {
        bounded.value = reading.value;
        bounded.next = reading.next;
    }
    return bounded;
}

}  // namespace customizer
