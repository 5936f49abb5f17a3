// The keystroke parameter's parse table: key names, quoted characters with
// their US-layout scan codes, the 15-key limit and the all-or-nothing error.
#include "viewer/commands/keystroke_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using viewer::KeystrokeList;
using viewer::parse_keystrokes;

// Feeds parameter strings to parse_keystrokes and compares the resulting key words, without a
// viewer or keyboard. parse() passes the bytes with their length, so a string need not end in a
// zero, and words_of() takes the filled part of the result for comparison. Two tables drive the
// accepted names and the refused parameters; the single tests cover quoting, the end of the text
// and the key limit. An error shows as valid false with a count of 0, whereas a valid list may
// also be empty.
KeystrokeList parse(const std::string& text) {
    return parse_keystrokes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Copies only the first count words; entries beyond them are not part of the result.
std::vector<std::uint16_t> words_of(const KeystrokeList& list) {
    return std::vector<std::uint16_t>(list.words, list.words + list.count);
}

// A parameter and the one key word it must give, scan code in the high byte and character in the
// low byte. For "/SLa", 1E41h is the A key's scan code 1Eh with a capital A, 41h; "/CLa" has the
// same scan code with control character 01h.
struct NamedKey {
    const char* parameter;
    std::uint16_t word;
};

// GoogleTest finds this by the argument's namespace and prints the parameter text for a case
// instead of the struct's raw bytes.
void PrintTo(const NamedKey& k, std::ostream* os) { *os << k.parameter; }

class KeyNames : public testing::TestWithParam<NamedKey> {};

// Exactly one word must come out, so a name that was read as several keys fails before its value
// is compared.
TEST_P(KeyNames, GiveTheirBiosKeyWord) {
    KeystrokeList list = parse(GetParam().parameter);
    ASSERT_TRUE(list.valid) << GetParam().parameter;
    ASSERT_EQ(list.count, 1) << GetParam().parameter;
    EXPECT_EQ(list.words[0], GetParam().word) << GetParam().parameter;
}

// Case is ignored in most names, as in /R and /r, but /t is Tab with its character 09h while /T
// has character 0. "/alt" reads as AL followed by the letter t, giving 1400h.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyNames,
    testing::Values(NamedKey{"/t", 0x0F09}, NamedKey{"/T", 0x0F00}, NamedKey{"/R", 0x1C0D},
                    NamedKey{"/r", 0x1C0D}, NamedKey{"/E", 0x011B}, NamedKey{"/e", 0x011B},
                    NamedKey{"/B", 0x0E08}, NamedKey{"/K0", 0x5200}, NamedKey{"/K1", 0x4F00},
                    NamedKey{"/K2", 0x5000}, NamedKey{"/K3", 0x5100}, NamedKey{"/K4", 0x4B00},
                    NamedKey{"/K6", 0x4D00}, NamedKey{"/K7", 0x4700}, NamedKey{"/K8", 0x4800},
                    NamedKey{"/k9", 0x4900}, NamedKey{"/KD", 0x5300}, NamedKey{"/kd", 0x5300},
                    NamedKey{"/F1", 0x3B00}, NamedKey{"/F9", 0x4300}, NamedKey{"/F0", 0x4400},
                    NamedKey{"/SF1", 0x5400}, NamedKey{"/SF0", 0x5D00}, NamedKey{"/CF1", 0x5E00},
                    NamedKey{"/cf0", 0x6700}, NamedKey{"/AF1", 0x6800}, NamedKey{"/AF0", 0x7100},
                    NamedKey{"/SLa", 0x1E41}, NamedKey{"/slZ", 0x2C5A}, NamedKey{"/CLa", 0x1E01},
                    NamedKey{"/CLz", 0x2C1A}, NamedKey{"/ALf", 0x2100}, NamedKey{"/ALL", 0x2600},
                    NamedKey{"/ALp", 0x1900}, NamedKey{"/alt", 0x1400}, NamedKey{"//R", 0x1C0D},
                    NamedKey{"  /R  ", 0x1C0D}));

class BadParameters : public testing::TestWithParam<const char*> {};

// The count must be 0 as well as valid false, so keys read before the error cannot be queued by a
// caller that looks at the count alone.
TEST_P(BadParameters, VoidTheWholeParameter) {
    KeystrokeList list = parse(GetParam());
    EXPECT_FALSE(list.valid) << GetParam();
    EXPECT_EQ(list.count, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Table, BadParameters,
                         testing::Values("f", "\"f\" n", "/ R", "/K5", "/KX", "/K", "/F", "/FA", "/SF", "/SX",
                                         "/SL", "/SL1", "/CL/", "/AFx", "/X", "/1", "/\x80",
                                         // An error after three valid keys queues none of them.
                                         "\"abc\"x", "/R/E/Bq"));

// In "/\r/X" the carriage return ends the text before /X, which by itself is an error.
TEST(KeystrokeParser, SingleSlashQueuesNothingAndIsNoError) {
    for (const char* parameter : {"/", "///", "/\r/X", ""}) {
        KeystrokeList list = parse(parameter);
        EXPECT_TRUE(list.valid) << parameter;
        EXPECT_EQ(list.count, 0) << parameter;
    }
}

// Characters on one key share its scan code: 2 and @ both have 03h, ~ and ` both have 29h. Only
// the low byte tells them apart.
TEST(KeystrokeParser, QuotedCharactersKeepTheirCaseAndTakeUsScanCodes) {
    KeystrokeList list = parse("\"aZ 2@~`\"");
    ASSERT_TRUE(list.valid);
    EXPECT_EQ(words_of(list),
              (std::vector<std::uint16_t>{0x1E61, 0x2C5A, 0x3920, 0x0332, 0x0340, 0x297E, 0x2960}));
}

// Both quotes sit on the key with scan code 28h, so the words differ only in 27h and 22h.
TEST(KeystrokeParser, EachQuoteIsAnOrdinaryKeyInsideTheOther) {
    EXPECT_EQ(words_of(parse("\"'\"")), (std::vector<std::uint16_t>{0x2827}));
    EXPECT_EQ(words_of(parse("'\"'")), (std::vector<std::uint16_t>{0x2822}));
}

TEST(KeystrokeParser, UnclosedQuoteRunsToTheEndWithoutError) {
    KeystrokeList list = parse("\"ab");
    ASSERT_TRUE(list.valid);
    EXPECT_EQ(words_of(list), (std::vector<std::uint16_t>{0x1E61, 0x3062}));
}

// Inside quotes the carriage return is not a character either: b and the closing quote after it
// are ignored.
TEST(KeystrokeParser, CarriageReturnEndsTheParameterInEveryState) {
    EXPECT_EQ(words_of(parse("\"a\rb\"")), (std::vector<std::uint16_t>{0x1E61}));
    EXPECT_TRUE(parse("/\rX").valid);
    EXPECT_FALSE(parse("/K\r0").valid);  // a name cut short by the end is an error
}

// Reading stops at the limit, so the unquoted words after the run, which would otherwise be an
// error, leave the list valid. The 15th key is o; p is dropped.
TEST(KeystrokeParser, SixteenQuotedCharactersQueueFifteenAndIgnoreTheRest) {
    KeystrokeList list = parse("\"abcdefghijklmnop\" this is not looked at");
    ASSERT_TRUE(list.valid);
    ASSERT_EQ(list.count, 15);
    EXPECT_EQ(list.words[14], 0x186F);  // o
}

// R without a slash would void the parameter, so the slash before the quotes has to survive them.
TEST(KeystrokeParser, SlashStaysPendingAcrossAQuotedRun) {
    // The quoted run is typed, then the pending slash reads R as Enter.
    EXPECT_EQ(words_of(parse("/\"f\"R")), (std::vector<std::uint16_t>{0x2166, 0x1C0D}));
}

// Blanks between the parts are skipped, while those inside quotes are typed.
TEST(KeystrokeParser, AWholeFindCanBeGiven) {
    EXPECT_EQ(words_of(parse("\"f\" \"ab\" /R")),
              (std::vector<std::uint16_t>{0x2166, 0x1E61, 0x3062, 0x1C0D}));
}

// The high byte stays 0 for these characters, so a quoted tab is 0009h although /t gives 0F09h.
TEST(KeystrokeParser, CharactersOutsideThePrintableRangeHaveNoScanCode) {
    // A quoted 224 must stay a character even on an enhanced keyboard, where
    // a scan code with the character E0h would make it a grey extended key.
    EXPECT_EQ(words_of(parse("\"\xE0\t\"")), (std::vector<std::uint16_t>{0x00E0, 0x0009}));
}

TEST(KeystrokeParser, AnyBytesNeverReadPastTheData) {
    // Every byte value in every position of short parameters: no crash, no
    // overrun (the sanitizers watch), and a count that fits the buffer.
    std::uint8_t text[3];
    // The first byte takes all 256 values and the second every seventh from 0 to 252, 37 of them,
    // giving 256 * 37 * 4 = 37,888 calls.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; b += 7) {
            text[0] = static_cast<std::uint8_t>(a);
            text[1] = static_cast<std::uint8_t>(b);
            text[2] = '/';
            // Shorter lengths end the text in the middle of a name or an open quote, where a
            // parser that looks one byte ahead would overrun.
            for (std::size_t length = 0; length <= 3; ++length) {
                KeystrokeList list = parse_keystrokes(text, length);
                EXPECT_LE(list.count, viewer::KEYSTROKE_LIMIT);
                if (!list.valid) {
                    EXPECT_EQ(list.count, 0);
                }
            }
        }
    }
}

}  // namespace
