// Pattern lines compile to the exact record bytes, and every faulty line
// gives the message of the first rule it breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customizer/messages.h"
#include "customizer/pattern_line.h"

namespace customizer {
namespace {

// Feeds single pattern lines to compile_pattern_line and checks the record bytes or the message
// that come back. The compile helpers copy a string into a LineText, run the compiler and keep
// either the message or the bytes; codes_of puts a fixed valid head before a search text and cuts
// the seven leading record bytes off again. Most tests start with a fresh PatternCompilerState,
// while the ordering test hands one state through several lines, because what an earlier line set
// there decides whether a later one is accepted.
struct Compiled {
    const char* message = nullptr;
    std::vector<std::uint8_t> bytes;
};

// The caller owns the state, so several calls can act as the successive lines of one file. On
// failure the bytes stay empty and only the message is filled in.
Compiled compile(const std::string& text, PatternCompilerState& state) {
    LineText line;
    line.assign(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const CompiledPattern compiled = compile_pattern_line(line, state);
    Compiled out;
    out.message = compiled.result.message;
    if (compiled.result.ok)
        out.bytes.assign(compiled.bytes.begin(), compiled.bytes.begin() + compiled.length);
    return out;
}

// A fresh state for each call keeps the order rule out of tests that look at one line alone.
Compiled compile(const std::string& text) {
    PatternCompilerState state;
    return compile(text, state);
}

std::vector<std::uint8_t> codes_of(const std::string& search_text) {
    Compiled compiled = compile("0 1 0 1 W/N NNNNNNNN " + search_text);
    EXPECT_EQ(compiled.message, nullptr) << search_text;
    // Without seven bytes the iterator begin() + 7 would lie past the end, so a failed compile
    // yields an empty list after the expectation above has reported it.
    if (compiled.bytes.size() < 7)
        return {};
    return {compiled.bytes.begin() + 7, compiled.bytes.end()};
}

TEST(PatternLine, WorkedExamplesCompileToTheirRecords) {
    // The first byte is the length of the whole record, itself included: 7 + 4 codes = 11 = 0x0B.
    // Then come 23, the flags, 9 - 1 = 8, 1, 32 and the colour, where W+ on W gives 0x7F. In the
    // second line the flags YYNNYNYY add up to 0x01 + 0x20 + 0x08 + 0x10 + 0x80 = 0xB9.
    EXPECT_EQ(compile("23 9 1 32 W+/W NNNNNNNN \" \"S32\" \"").bytes,
              (std::vector<std::uint8_t>{0x0B, 0x17, 0x00, 0x08, 0x01, 0x20, 0x7F, 0x20, 0xF0, 0x20, 0x20}));
    EXPECT_EQ(compile("0 1 40 1 R+/N YYNNYNYY \"*\"").bytes,
              (std::vector<std::uint8_t>{0x08, 0x00, 0xB9, 0x00, 0x28, 0x01, 0x0C, 0x2A}));
}

TEST(PatternLine, EachFlagLetterSetsItsOwnBit) {
    // The bits do not follow the order of the letters: the second letter sets 0x20 and the sixth
    // 0x02. The table is indexed by the letter's position.
    const std::uint8_t bits[8] = {0x01, 0x20, 0x04, 0x40, 0x08, 0x02, 0x10, 0x80};
    for (int i = 0; i < 8; ++i) {
        std::string flags(8, 'n');
        flags[static_cast<std::size_t>(i)] = 'y';
        const Compiled compiled = compile("0 1 0 1 W/N " + flags + " 'x'");
        // This has to stop the test, since a failed compile leaves no bytes to index below.
        ASSERT_EQ(compiled.message, nullptr) << i;
        EXPECT_EQ(compiled.bytes[2], bits[i]) << i;
    }
}

TEST(PatternLine, SearchTextCodes) {
    struct Case {
        const char* text;
        std::vector<std::uint8_t> codes;
    };
    // A count letter gives two bytes, its code and the count, whereas C gives just the character
    // itself, so c65 is 0x41. Either quote may enclose the other, and empty strings add nothing as
    // long as some code follows.
    const Case cases[] = {
        {"d5", {0xF1, 5}},
        {"D5", {0xF1, 5}},
        {"c65", {0x41}},
        {"D 5", {0xF1, 5}},
        {"S1D2L3A4G5N6", {0xF0, 1, 0xF1, 2, 0xF2, 3, 0xF3, 4, 0xF4, 5, 0xF8, 6}},
        {"\" \"S7G1", {0x20, 0xF0, 7, 0xF4, 1}},
        {"\"it's\"", {'i', 't', '\'', 's'}},
        {"'say \"hi\"'", {'s', 'a', 'y', ' ', '"', 'h', 'i', '"'}},
        {"''\"\"'a'", {'a'}},
        {"D+5", {0xF1, 5}},
        {"'ab'C239", {'a', 'b', 239}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes_of(c.text), c.codes) << c.text;
}

TEST(PatternLine, FaultyLinesGiveTheirMessages) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each line is sound up to the fault it shows, so the message names that fault. C239 compiles
    // above and D240 fails here, which puts the largest count at 239, just below the codes from
    // 0xF0 on.
    const Case cases[] = {
        {"0  1 0 1 W/N NNNNNNNN 'x'", PATTERN_INTEGERS},  // two blanks
        {"0 0 0 1 W/N NNNNNNNN 'x'", PATTERN_INTEGERS},   // second is 0
        {"0 1 0 0 W/N NNNNNNNN 'x'", PATTERN_INTEGERS},   // fourth is 0
        {"256 1 0 1 W/N NNNNNNNN 'x'", PATTERN_INTEGERS},
        {"0 1 65536 1 W/N NNNNNNNN 'x'", PATTERN_INTEGERS},  // overflow, not wrap
        {"0 1 0", PATTERN_INTEGERS},
        {"x 1 0 1 W/N NNNNNNNN 'x'", PATTERN_INTEGERS},
        {"0 1 0 1", PATTERN_COLOUR},
        {"0 1 0 1 X/N NNNNNNNN 'x'", PATTERN_COLOUR},
        {"0 1 0 1 W N NNNNNNNN 'x'", PATTERN_COLOUR},
        {"0 1 0 1 W/ NNNNNNNN 'x'", PATTERN_COLOUR},
        {"0 1 0 1 W/N", PATTERN_FLAGS},  // ends after the pair
        {"0 1 0 1 W/N NNNNNNN", PATTERN_FLAGS},
        {"0 1 0 1 W/N NNNNNNNX 'x'", PATTERN_FLAGS},
        {"0 1 0 1 W/N NNNNNNNN", PATTERN_EMPTY},  // ends after the flags
        {"0 1 0 1 W/N NNNNNNNN ''", PATTERN_EMPTY},
        {"0 1 0 1 W/N NNNNNNNN 'x' ", PATTERN_INVALID_CHAR},
        {"0 1 0 1 W/N NNNNNNNN D1 D1", PATTERN_INVALID_CHAR},  // blank between codes
        {"0 1 0 1 W/N NNNNNNNN X", PATTERN_INVALID_CHAR},
        {"0 1 0 1 W/N NNNNNNNN D0", PATTERN_COUNT_VALUE},
        {"0 1 0 1 W/N NNNNNNNN D240", PATTERN_COUNT_VALUE},
        {"0 1 0 1 W/N NNNNNNNN Dx", PATTERN_COUNT_VALUE},
        {"0 1 0 1 W/N NNNNNNNN D", PATTERN_COUNT_VALUE},
        {"0 1 0 1 W/N NNNNNNNN D-5", PATTERN_COUNT_VALUE},
        {"0 1 0 1 W/N NNNNNNNN C99999", PATTERN_COUNT_VALUE},
        {"0 1 0 1 W/N NNNNNNNN 'abc", PATTERN_QUOTES},
        {"0 1 0 1 W/N NNNNNNNN 'a\"", PATTERN_QUOTES},
        {"0 1 0 1 W/N NNNNNNNN '\xF0'", PATTERN_HIGH_CHAR},
        {"0 1 0 1 W/N NNNNNNNN 'ab\xFF'", PATTERN_HIGH_CHAR},
    };
    for (const Case& c : cases) {
        const Compiled compiled = compile(c.line);
        EXPECT_STREQ(compiled.message, c.message) << c.line;
    }
}

TEST(PatternLine, ThirtyCodeBytesFitAndOneMoreDoesNot) {
    std::string fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen += "L9";
    // Fifteen times L9 is 15 * 2 = 30 code bytes, exactly the limit. The lines below go over it by
    // one byte with 'x' or C65 and by two with S2.
    EXPECT_EQ(codes_of(fifteen).size(), 30u);
    EXPECT_STREQ(compile("0 1 0 1 W/N NNNNNNNN " + fifteen + "'x'").message, PATTERN_TOO_LONG);
    EXPECT_STREQ(compile("0 1 0 1 W/N NNNNNNNN " + fifteen + "C65").message, PATTERN_TOO_LONG);
    EXPECT_STREQ(compile("0 1 0 1 W/N NNNNNNNN " + fifteen + "S2").message, PATTERN_TOO_LONG);
    EXPECT_STREQ(compile("0 1 0 1 W/N NNNNNNNN '" + std::string(31, 'a') + "'").message, PATTERN_TOO_LONG);
    EXPECT_EQ(codes_of("'" + std::string(30, 'a') + "'").size(), 30u);
}

TEST(PatternLine, ElementDetails) {
    // A second integer of 1 is column 0, any single character separates, and
    // a ninth flag letter is taken as the separator before the search text.
    const Compiled compiled = compile("7,1;9x3 c+/b+ NNNNNNNNY'q'");
    // The attribute 0x9B has c+ (0x0B) in the low half and b+ (9) in the high half.
    ASSERT_EQ(compiled.message, nullptr);
    EXPECT_EQ(compiled.bytes, (std::vector<std::uint8_t>{8, 7, 0x00, 0, 9, 3, 0x9B, 'q'}));
}

TEST(PatternLine, WholeLinePatternsMustComeFirst) {
    PatternCompilerState state;
    EXPECT_EQ(compile("0 1 0 1 W/N NNYNNNNN 'a'", state).message, nullptr);
    EXPECT_EQ(compile("0 1 0 1 W/N NNYYNNNN 'a'", state).message, nullptr);
    // The third flag letter marks a whole line pattern, and such lines leave partial_seen unset.
    // The first line without it sets the flag, and from then on whole line patterns are refused.
    EXPECT_FALSE(state.partial_seen);
    EXPECT_EQ(compile("0 1 0 1 W/N NNNNNNNN 'a'", state).message, nullptr);
    EXPECT_TRUE(state.partial_seen);
    EXPECT_STREQ(compile("0 1 0 1 W/N NNYNNNNN 'a'", state).message, PATTERN_ORDER);
    // Whole line together with graphics still counts as whole line.
    EXPECT_STREQ(compile("0 1 0 1 W/N NNYYNNNN 'a'", state).message, PATTERN_ORDER);
}

}  // namespace
}  // namespace customizer
