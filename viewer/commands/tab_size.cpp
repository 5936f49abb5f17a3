/*
 * Reads at most two characters as a tab size, trying two digits first, then one digit, then a
 * blank and a digit.
 */
#include "viewer/commands/tab_size.h"

namespace viewer {

namespace {

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

TabSizeChoice tab_size_from_field(const std::uint8_t* text, std::uint8_t length) {
    // A position beyond length reads as 0, which is no digit.
    std::uint8_t first = length >= 1 ? text[0] : 0;
    std::uint8_t second = length >= 2 ? text[1] : 0;
    if (is_digit(first) && is_digit(second)) {
        unsigned tens = 10u * static_cast<unsigned>(first - '0');
        // Only the tens are capped: "48" gives 48, "75" gives 55.
        unsigned size = static_cast<unsigned>(second - '0') + (tens < 50 ? tens : 50);
        return {true, static_cast<std::uint8_t>(size)};
    }
    if (is_digit(first)) {
        return {true, static_cast<std::uint8_t>(first - '0')};
    }
    if (first == ' ' && is_digit(second)) {
        return {true, static_cast<std::uint8_t>(second - '0')};
    }
    return {};
}

}  // namespace viewer
