// Text routines on byte strings.

#include "console/text.h"

#include <cstring>

namespace console {

namespace {

// The subtraction is cast to a byte, so values below 'a' wrap round to large ones and one
// comparison tests both ends of the range: 'A' gives E0h and stays, 'z' gives 25 and loses 32.
inline uint8_t upper(uint8_t c) {
    // Written without a branch so that long areas fold quickly.
    return static_cast<uint8_t>(c - (static_cast<uint8_t>(c - 'a') < 26 ? 32 : 0));
}

}  // namespace

uint32_t measure_text(const uint8_t* text) {
    return static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text)));
}

uint32_t measure_text(const char* text) { return static_cast<uint32_t>(std::strlen(text)); }

void upper_case_text(uint8_t* text) {
    for (; *text != 0; ++text)
        *text = upper(*text);
}

void upper_case_text(char* text) { upper_case_text(reinterpret_cast<uint8_t*>(text)); }

void upper_case_bytes(uint8_t* area, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        area[i] = upper(area[i]);
}

uint32_t clear_if_blank(uint8_t* text) {
    uint32_t length = measure_text(text);
    while (length > 0 && text[length - 1] == 0x20)
        --length;
    // When nothing was trimmed this rewrites the zero byte already there; a text of blanks alone
    // becomes empty.
    text[length] = 0;
    return length;
}

uint32_t clear_if_blank(char* text) { return clear_if_blank(reinterpret_cast<uint8_t*>(text)); }

void copy_bytes(const uint8_t* source, uint8_t* destination, uint32_t count) {
    // memmove lets the two areas overlap, and a count of 0 never reaches it.
    if (count != 0)
        std::memmove(destination, source, count);
}

void copy_text(const uint8_t* source, uint8_t* destination, uint32_t count) {
    copy_bytes(source, destination, count);
    // The destination needs room for count + 1 bytes.
    destination[count] = 0;
}

uint32_t format_wide_number(uint64_t value, uint8_t* destination, uint32_t width, uint32_t capacity) {
    if (capacity == 0)
        return 0;
    // The largest 64-bit value has 20 decimal digits.
    uint8_t digits[20];
    uint32_t count = 0;
    // The digits come units first, and the loop runs once even for 0, which gives "0".
    do {
        digits[count++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    uint32_t length = count > width ? count : width;
    if (length > capacity - 1)
        length = capacity - 1;  // the leading digits give way, never the zero byte
    for (uint32_t i = 0; i < length; ++i)
        destination[i] = 0x20;
    // With value 12345, width 3 and capacity 4, length is 3 and "345" is written.
    for (uint32_t i = 0; i < count && i < length; ++i)
        destination[length - 1 - i] = digits[i];
    destination[length] = 0;
    return length;
}

}  // namespace console
