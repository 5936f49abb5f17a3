// The rule that turns the S prompt's text into a tab size.
#pragma once

#include <cstdint>

namespace viewer {

struct TabSizeChoice {
    bool taken = false;  // false: the field held no digit, the size stays
    std::uint8_t size = 0;
};

// One digit d gives d; two digits t and u give u + min(10 t, 50), so 0 to 59.
// A blank before a single digit (the cursor was moved on first) is read as
// that digit alone, and a field without a digit takes no size at all: the
// old size stays rather than becoming whatever the blank's code would give.
TabSizeChoice tab_size_from_field(const std::uint8_t* text, std::uint8_t length);

}  // namespace viewer
