// The integer reader consumes the character that ends a number and reports
// overflow at 32,768; the bounded form wants a digit right at its position.
#include <gtest/gtest.h>

#include <string>

#include "customizer/colour_pairs.h"
#include "customizer/messages.h"
#include "customizer/value_parsers.h"

namespace customizer {
namespace {

// Runs the number and colour pair readers on short texts and compares their results with
// worked-out ones. A helper turns each text into the line buffer, and a reader starts at a given
// index in it. A reading carries the index where the next one begins, so the tests also chain
// calls and check where that index lands.
LineText line_of(const std::string& text) {
    LineText line;
    line.assign(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return line;
}

TEST(ReadInteger, ValuesSignsAndTheConsumedEnd) {
    struct Case {
        const char* text;
        std::uint16_t value;
        std::size_t next;
        bool overflow;
    };
    // For "12" the digits are at 0 and 1 and the zero byte at 2, so next is 3. -5 comes back as
    // 65536 - 5 = 0xFFFB.
    const Case cases[] = {
        {"12", 12, 3, false},  // the first zero byte is consumed
        {" \t 12 ", 12, 6, false}, {"12abc", 12, 3, false},    {"+7,", 7, 3, false},
        {"-5", 0xFFFB, 3, false},  {"", 0, 1, false},  // no digits: 0
        {"x", 0, 1, false},        {"32767", 32767, 6, false}, {"32768", 0, 6, true},
        {"65535", 0, 6, true},     {"65536", 0, 6, true},      {"99999999999999999999", 0, 21, true},
    };
    for (const Case& c : cases) {
        const IntegerReading reading = read_integer(line_of(c.text), 0);
        // After an overflow the value is left unchecked; the 0 in those rows only fills the
        // column.
        if (!c.overflow) {
            EXPECT_EQ(reading.value, c.value) << c.text;
        }
        EXPECT_EQ(reading.next, c.next) << c.text;
        EXPECT_EQ(reading.stop + 1, c.next) << c.text;
        EXPECT_EQ(reading.overflow, c.overflow) << c.text;
    }
}

TEST(ReadInteger, NeverStepsPastTheBuffer) {
    const LineText line = line_of(std::string(LINE_CAPACITY, '9'));
    const IntegerReading reading = read_integer(line, 0);
    EXPECT_TRUE(reading.overflow);
    EXPECT_LT(reading.next, LINE_BUFFER_SIZE);
    // A start on the last byte must not move on, so that next is still a valid index.
    EXPECT_EQ(read_integer(line, LINE_BUFFER_SIZE - 1).next, LINE_BUFFER_SIZE - 1);
}

TEST(BoundedInteger, TwoNumbersNeedExactlyOneSeparator) {
    for (const char* text : {"9,1", "9 1"}) {
        const LineText line = line_of(text);
        const BoundedInteger first = parse_bounded_integer(line, 0, 20, FIND_ROWS_RANGE);
        ASSERT_TRUE(first.result.ok) << text;
        EXPECT_EQ(first.value, 9);
        // In "9,1" the first call takes the 9 at 0 and the comma at 1, so next is 2, right on the
        // 1.
        const BoundedInteger second = parse_bounded_integer(line, first.next, 20, FIND_ROWS_RANGE);
        ASSERT_TRUE(second.result.ok) << text;
        EXPECT_EQ(second.value, 1);
    }
    const LineText spaced = line_of("9  1");
    // Here next is 2 again, but that is the second space, and the bounded form skips no blanks.
    const BoundedInteger first = parse_bounded_integer(spaced, 0, 20, FIND_ROWS_RANGE);
    EXPECT_STREQ(parse_bounded_integer(spaced, first.next, 20, FIND_ROWS_RANGE).result.message,
                 INTEGER_MISSING);
    // A number that ends the line leaves the position on the second zero byte.
    const LineText alone = line_of("9");
    const BoundedInteger only = parse_bounded_integer(alone, 0, 20, FIND_ROWS_RANGE);
    EXPECT_STREQ(parse_bounded_integer(alone, only.next, 20, FIND_ROWS_RANGE).result.message,
                 INTEGER_MISSING);
}

TEST(BoundedInteger, Failures) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", INTEGER_MISSING},
        {" 1", INTEGER_MISSING},
        {"+1", INTEGER_MISSING},
        {"32768", INTEGER_MISSING},
        {"65536", INTEGER_MISSING},
        {"3", HUE_RANGE},
        {"32767", HUE_RANGE},
        {"2", nullptr},
        {"0", nullptr},
    };
    // A null message means success; EXPECT_STREQ takes two null pointers as equal. The highest
    // value allowed is 2, so 3 is out of range, while 32768 overflows and counts as no number.
    for (const Case& c : cases) {
        EXPECT_STREQ(parse_bounded_integer(line_of(c.text), 0, 2, HUE_RANGE).result.message, c.message)
            << c.text;
    }
}

TEST(ColourPairs, ReadsPairsAndStopsAfterTheLast) {
    const LineText line = line_of("N/W+,w+/c,C+/n rest");
    const ColourPairs pairs = read_colour_pairs(line, 0, 3);
    ASSERT_TRUE(pairs.ok);
    // The first colour fills the low four bits and the second the high four: N is 0 and W+ is 15,
    // giving 0xF0.
    EXPECT_EQ(pairs.attributes[0], 0xF0);
    EXPECT_EQ(pairs.attributes[1], 0x3F);
    EXPECT_EQ(pairs.attributes[2], 0x0B);
    // Unlike the number reader, this one leaves the character after its last item unread.
    EXPECT_EQ(line.at(pairs.next), ' ');
    for (const char* bad :
         {"N/W+, W+/C,C+/N", "N/W+,W+/C", "N/W+;W+/C,C+/N", "N /W", "N/", "/W", "Q/W", "N/W++,W/N,W/N", ""}) {
        EXPECT_FALSE(read_colour_pairs(line_of(bad), 0, 3).ok) << bad;
    }
}

}  // namespace
}  // namespace customizer
