/*
 * Walks the bytes once and answers true at the first ESC that opens a finished SGR sequence or the
 * first BS between two struck characters; empty input gives false.
 */
#include "pc/model/text_looks.h"

namespace pc {

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t BS = 0x08;

bool sgr_at(const std::uint8_t* bytes, std::size_t count, std::size_t at) {
    if (at + 2 >= count || bytes[at + 1] != '[')
        return false;
    std::size_t i = at + 2;
    while (i < count && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';' || bytes[i] == ':'))
        ++i;
    // Other escapes end in another letter, so ESC [ 2 J fails here, while ESC [ m passes without
    // parameters.
    return i < count && bytes[i] == 'm';
}

// A printable character struck over with itself or an underscore.
bool overstrike_at(const std::uint8_t* bytes, std::size_t count, std::size_t at) {
    if (at == 0 || at + 1 >= count)
        return false;
    const std::uint8_t before = bytes[at - 1], after = bytes[at + 1];
    // Blanks are refused, so a space backed over and retyped is no overstrike.
    return before > 0x20 && before != 0x7F && (before == after || before == '_');
}

}  // namespace

bool carries_own_looks(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t at = 0; at < count; ++at) {
        if ((bytes[at] == ESC && sgr_at(bytes, count, at)) ||
            (bytes[at] == BS && overstrike_at(bytes, count, at)))
            return true;
    }
    return false;
}

}  // namespace pc
