/*
 * Decodes UTF-8 one character at a time and judges from those steps whether a sample of bytes is
 * UTF-8 text. looks_utf8 walks the sample, passes over ASCII itself and hands the rest to
 * utf8_char, whose zero length ends the walk. Nothing is kept between calls.
 */
#include "pc/model/utf8_text.h"

namespace pc {

Utf8Char utf8_char(const std::uint8_t* bytes, std::size_t count) {
    Utf8Char result;
    if (count == 0)
        return result;
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) {
        result.length = 1;
        result.code = lead;
        return result;
    }
    std::size_t need = 0;
    char32_t code = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        code = lead & 0x0F;
        // E0 A0 80 is 800h, the first code that needs three bytes, so a lower second byte would be
        // overlong. ED 9F BF is D7FFh, the last code before the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return result;
    }
    for (std::size_t i = 1; i < need; ++i) {
        // Reached only when the bytes so far were in range, so a bad byte is never reported as a
        // cut.
        if (i >= count) {
            result.incomplete = true;
            return result;
        }
        const std::uint8_t lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
        if (bytes[i] < lo || bytes[i] > hi)
            return result;
        code = code << 6 | (bytes[i] & 0x3F);
    }
    result.length = need;
    result.code = code;
    return result;
}

bool looks_utf8(const std::uint8_t* bytes, std::size_t count, bool cut) {
    bool beyond_ascii = false;
    for (std::size_t at = 0; at < count;) {
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char c = utf8_char(bytes + at, count - at);
        if (c.length == 0)
            return cut && c.incomplete && beyond_ascii;
        beyond_ascii = true;
        at += c.length;
    }
    return beyond_ascii;
}

}  // namespace pc
