#include "pc/key_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace pc;

namespace {

// The keyboard drawn row by row: each run of keys has consecutive scan codes
// from `first`, its unshifted and its shifted characters side by side.
struct KeyRun {
    uint8_t first;
    const char* plain;
    const char* shifted;
};

constexpr KeyRun KEY_RUNS[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},  {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"}, {0x2B, "\\", "|"},
    {0x2C, "zxcvbnm,./", "ZXCVBNM<>?"},      {0x39, " ", " "},
};

std::array<uint8_t, 256> expected_codes() {
    std::array<uint8_t, 256> codes{};
    for (const KeyRun& run : KEY_RUNS) {
        for (size_t i = 0; i < std::strlen(run.plain); ++i) {
            const uint8_t code = static_cast<uint8_t>(run.first + i);
            codes[static_cast<uint8_t>(run.plain[i])] = code;
            codes[static_cast<uint8_t>(run.shifted[i])] = code;
        }
    }
    return codes;
}

}  // namespace

TEST(KeyTable, EveryByteGetsTheCodeOfTheKeyThatTypesIt) {
    const std::array<uint8_t, 256> expected = expected_codes();
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        if (c >= 0x20 && c <= 0x7E) {
            ASSERT_NE(expected[c], 0) << "every printable character has a key";
        }
        EXPECT_EQ(us_scan_code(static_cast<uint8_t>(c)), expected[c]);
    }
}
