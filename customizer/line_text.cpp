/*
 * Cuts text to LINE_CAPACITY bytes and copies it into a zero-filled buffer.
 */
#include "customizer/line_text.h"

#include <cstring>

namespace customizer {

void LineText::assign(const std::uint8_t* text, std::size_t length) {
    if (length > LINE_CAPACITY)
        length = LINE_CAPACITY;
    // Wipes the tail of a longer earlier line, so text must not point into this buffer.
    bytes_.fill(0);
    if (length > 0)
        std::memcpy(bytes_.data(), text, length);
    length_ = length;
}

void LineText::assign(const char* text) {
    assign(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
}

}  // namespace customizer
