/*
 * Checks the CP437 table and the conversions built on it, to UTF-8 and from Unicode back to a
 * byte. The upper half is compared with iconv, the lower range with chosen glyphs, and the C
 * library's locale functions measure the widths and decode the UTF-8. Tests using those functions
 * set LC_CTYPE to C.UTF-8 first and to C at their end, because the locale belongs to the whole
 * process.
 */
#include "host/terminal/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace {

// glibc's own IBM437 converter is an independent source for the upper half.
char32_t glibc_ibm437(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    // iconv_open reports failure as -1. FFFFFFFFh lies beyond the last code point, 10FFFFh, so a
    // missing converter shows up as a mismatch.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0xFFFFFFFF;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = 4;
    std::size_t r = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return 0xFFFFFFFF;
    // UTF-32LE puts the low byte first: C9h is converted to 54 25 00 00, which joins to 2554h.
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp437, UpperHalfMatchesGlibcConverter) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        EXPECT_EQ(host::CP437_TO_UNICODE[byte], glibc_ibm437(static_cast<unsigned char>(byte)))
            << "byte 0x" << std::hex << byte;
    }
}

TEST(Cp437, ControlRangeShowsGlyphs) {
    EXPECT_EQ(host::CP437_TO_UNICODE[0x01], U'\u263A');  // smiley
    EXPECT_EQ(host::CP437_TO_UNICODE[0x10], U'\u25BA');  // right-pointing triangle
    EXPECT_EQ(host::CP437_TO_UNICODE[0x13], U'\u203C');  // double exclamation mark
    EXPECT_EQ(host::CP437_TO_UNICODE[0x7F], U'\u2302');  // house
    for (int byte = 0x20; byte < 0x7F; ++byte)
        EXPECT_EQ(host::CP437_TO_UNICODE[byte], char32_t(byte));
}

TEST(Cp437, EveryGlyphIsOneColumnWideAndNotAControl) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int byte = 0; byte <= 0xFF; ++byte) {
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(host::CP437_TO_UNICODE[byte])), 1)
            << "byte 0x" << std::hex << byte;
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, Utf8EncodingDecodesBackToTheTable) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int byte = 0; byte <= 0xFF; ++byte) {
        char buf[4] = {};
        std::size_t n = host::cp437_glyph_utf8(static_cast<std::uint8_t>(byte), buf);
        wchar_t wc = 0;
        std::mbstate_t state{};
        // mbrtowc returns the number of bytes it used, so equality with n rules out a sequence
        // that is cut short or has bytes left over.
        ASSERT_EQ(std::mbrtowc(&wc, buf, n, &state), n) << "byte " << byte;
        EXPECT_EQ(static_cast<char32_t>(wc), host::CP437_TO_UNICODE[byte]);
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, ReverseMapRoundTripsAsciiAndUpperHalf) {
    // Codes below 80h map to themselves, controls included, although the table shows glyphs for
    // them: U+0001 gives 01h, while the smiley drawn for 01h gives -1.
    for (int byte = 0x00; byte < 0x80; ++byte)
        EXPECT_EQ(host::unicode_to_cp437(char32_t(byte)), byte);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        EXPECT_EQ(host::unicode_to_cp437(host::CP437_TO_UNICODE[byte]), byte) << byte;
    }
    EXPECT_EQ(host::unicode_to_cp437(U'\u03B2'), 0xE1);  // beta typed for sharp s
    EXPECT_EQ(host::unicode_to_cp437(U'\u263A'), -1);    // no Ctrl+A from a smiley
    EXPECT_EQ(host::unicode_to_cp437(U'\u20AC'), -1);    // the euro sign is not in CP437
    EXPECT_EQ(host::unicode_to_cp437(0x10FFFF), -1);
}

}  // namespace
