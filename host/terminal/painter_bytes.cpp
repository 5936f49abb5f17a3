/*
 * Appends a non-negative number to a string as decimal text.
 */
#include "host/terminal/painter_bytes.h"

namespace host::painter {

void append_number(int value, std::string& out) {
    char digits[12];
    int n = 0;
    // Lowest digit first, 24 as 4, 2; zero still gives one digit.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        out.push_back(digits[--n]);
}

}  // namespace host::painter
