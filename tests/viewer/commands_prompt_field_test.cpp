// The prompt field's key table, run on the caller's buffer: each case gives
// the field, the initial text, the keys and the Insert state, and the text
// and length that come back.
#include "viewer/commands/prompt_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace viewer;

// The table cases run through one path: run() copies the initial text into the test's buffer,
// opens a field on it, applies the keys one at a time until one closes the field, and closes it to
// get the trimmed text and its length. The separate tests below skip that path and look at the
// field between keys, at its cursor, text length and visible window. Cursor and window positions
// count from 1, while the buffer is indexed from 0. A buffer needs one byte more than the field's
// maximum length, for the ending zero.
struct PromptCase {
    const char* name;
    // run() passes this as the visible width too, so the window never scrolls in the table cases;
    // NarrowFieldWindowFollowsTheCursor covers a window smaller than the field.
    std::uint8_t max_length;
    bool digits_only;
    const char* initial;
    // Handed over with each key, so one case runs wholly with Insert on or wholly with it off.
    bool insert_on;
    std::vector<std::uint16_t> keys;  // the last one closes the field
    const char* text;                 // the result, trimmed
};

// Each character becomes one key word, so "\r" and "\x1b" serve as Enter and Escape. Keep the text
// to ASCII: where char is signed, a byte above 0x7F would widen to 0xFFxx. AnyByteCanBeTyped lists
// its high bytes as numbers instead.
std::vector<std::uint16_t> typed(const std::string& s) {
    return std::vector<std::uint16_t>(s.begin(), s.end());
}

// Joins typed text and named keys in one expression. The operands are standard library types, so
// argument-dependent lookup does not search this namespace; the operator must stay declared ahead
// of the table that uses it.
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Outcome {
    std::string text;
    std::uint8_t length;
    PromptField field;
};

// The initial text must be in the buffer before the field is opened, because opening measures it
// there. It must also fit, since strcpy checks no size. The result text is read only after
// close_prompt_field(), which trims the trailing blanks: "x  " closed by Escape comes back as "x"
// with length 1.
Outcome run(const PromptCase& c, std::uint8_t* buffer) {
    std::strcpy(reinterpret_cast<char*>(buffer), c.initial);
    PromptField field = open_prompt_field(buffer, c.max_length, c.max_length, c.digits_only);
    for (std::uint16_t key : c.keys) {
        if (apply_prompt_key(field, key, c.insert_on) == PromptStep::CLOSE) {
            break;
        }
    }
    std::uint8_t length = close_prompt_field(field);
    return {reinterpret_cast<char*>(buffer), length, field};
}

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class PromptKeys : public testing::TestWithParam<PromptCase> {};

// The length is checked apart from the text, because callers receive it as a separate value and it
// must count the trimmed text.
TEST_P(PromptKeys, GiveTheExpectedText) {
    const PromptCase& c = GetParam();
    std::uint8_t buffer[81] = {};
    Outcome out = run(c, buffer);
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(out.length, std::strlen(c.text)) << c.name;
}

// Two cases worth tracing: "abcdef" typed into 3 positions fills them with a, b and c, then d, e
// and f replace one another in the last, giving "abf". With Insert on, X at position 2 of a full
// "abcd" moves b and c right and drops d, giving "aXbc". The lambda turns the case name into the
// test name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PromptKeys,
    testing::Values(
        PromptCase{"EnterOnEmpty", 30, false, "", false, {console::KEY_ENTER}, ""},
        PromptCase{"OnlyBlanksBecomeEmpty", 2, true, "  ", false, {console::KEY_ENTER}, ""},
        PromptCase{"LeadingBlanksStayTrailingGo", 30, false, "", false, typed("  ab  ") + typed("\r"),
                   "  ab"},
        PromptCase{"TabFieldOvertypedWithInsertOff", 2, true, "  ", false, typed("12\r"), "12"},
        PromptCase{"TabFieldDigitWithInsertOn", 2, true, "  ", true, typed("5\r"), "5"},
        PromptCase{"TabFieldTwoDigitsWithInsertOn", 2, true, "  ", true, typed("72\r"), "72"},
        PromptCase{"DigitsOnlyRefusesLettersSignsBlanks", 2, true, "  ", false, typed("a- 4\r"), "4"},
        PromptCase{"DigitsOnlyKeepsInitialBlanks",
                   2,
                   true,
                   "  ",
                   false,
                   {console::KEY_RIGHT, '7', console::KEY_ENTER},
                   " 7"},
        PromptCase{"FullFieldPushesLastCharacterOut",
                   4,
                   false,
                   "abcd",
                   true,
                   {console::KEY_RIGHT, 'X', console::KEY_ENTER},
                   "aXbc"},
        PromptCase{"TypingPastTheEndReplacesTheLastPosition", 3, false, "", false, typed("abcdef\r"), "abf"},
        PromptCase{"InsertHasNoEffectOnTheLastPosition", 3, false, "", true, typed("abcdef\r"), "abf"},
        PromptCase{"CtrlEndAtOneEmptiesTheField",
                   30,
                   false,
                   "hello",
                   false,
                   {console::KEY_CTRL_END, console::KEY_ENTER},
                   ""},
        PromptCase{"CtrlEndInsideCutsTheRest",
                   30,
                   false,
                   "hello",
                   false,
                   {console::KEY_RIGHT, console::KEY_RIGHT, console::KEY_CTRL_END, console::KEY_ENTER},
                   "he"},
        PromptCase{"DeleteJustAfterTheTextDoesNothing",
                   30,
                   false,
                   "ab",
                   false,
                   {console::KEY_END, console::KEY_DELETE, console::KEY_ENTER},
                   "ab"},
        PromptCase{"DeleteInsideClosesTheGap",
                   30,
                   false,
                   "abc",
                   false,
                   {console::KEY_RIGHT, console::KEY_DELETE, console::KEY_ENTER},
                   "ac"},
        PromptCase{"BackspaceAtOneDoesNothing",
                   30,
                   false,
                   "ab",
                   false,
                   {console::KEY_BACKSPACE, console::KEY_ENTER},
                   "ab"},
        PromptCase{"BackspaceRemovesTheCharacterBefore", 30, false, "", false,
                   typed("abc") + std::vector<std::uint16_t>{console::KEY_BACKSPACE, 'd', console::KEY_ENTER},
                   "abd"},
        PromptCase{"HomeThenTypeOverwrites", 30, false, "", false,
                   typed("abc") + std::vector<std::uint16_t>{console::KEY_HOME, 'X', console::KEY_ENTER},
                   "Xbc"},
        PromptCase{"HomeThenTypeInserts", 30, false, "", true,
                   typed("abc") + std::vector<std::uint16_t>{console::KEY_HOME, 'X', console::KEY_ENTER},
                   "Xabc"},
        PromptCase{"TabAndExtendedKeysAreIgnored",
                   30,
                   false,
                   "",
                   false,
                   {'a', console::KEY_TAB, console::KEY_INSERT, console::KEY_F1, console::KEY_ALT_F, 'b',
                    console::KEY_ENTER},
                   "ab"},
        PromptCase{"EscapeTrimsToo", 30, false, "", false, typed("x  ") + typed("\x1b"), "x"},
        PromptCase{"AnyByteCanBeTyped",
                   30,
                   false,
                   "",
                   false,
                   {0x01, 0xFF, 0xE0, console::KEY_ENTER},
                   "\x01\xFF\xE0"}),
    [](const testing::TestParamInfo<PromptCase>& param_info) { return std::string(param_info.param.name); });

// With "ab" in 30 positions the cursor stops at 3, the place where the next character would go.
// "abc" fills its 3 positions, so there is no place 4 and the cursor stays on the last character.
TEST(PromptField, RightArrowStopsOnePastTheTextAndAtMaxLength) {
    std::uint8_t buffer[31] = "ab";
    PromptField field = open_prompt_field(buffer, 30, 30, false);
    for (int i = 0; i < 10; ++i) {
        apply_prompt_key(field, console::KEY_RIGHT, false);
    }
    EXPECT_EQ(field.cursor, 3);

    std::uint8_t full[4] = "abc";
    PromptField short_field = open_prompt_field(full, 3, 3, false);
    for (int i = 0; i < 10; ++i) {
        apply_prompt_key(short_field, console::KEY_RIGHT, false);
    }
    EXPECT_EQ(short_field.cursor, 3);
}

// End obeys the same limit as the right arrow: "abc" gives 4 in a field of 30, but 3 in a field of
// 3.
TEST(PromptField, EndGoesJustPastTheTextOrToTheLastPosition) {
    std::uint8_t buffer[31] = "abc";
    PromptField field = open_prompt_field(buffer, 30, 30, false);
    apply_prompt_key(field, console::KEY_END, false);
    EXPECT_EQ(field.cursor, 4);

    std::uint8_t full[4] = "abc";
    PromptField full_field = open_prompt_field(full, 3, 3, false);
    apply_prompt_key(full_field, console::KEY_END, false);
    EXPECT_EQ(full_field.cursor, 3);
}

// The cursor opens at position 1, so X pushes the text right and d falls out. The length must stay
// at 4; at 5 it would count the ending zero's byte as text.
TEST(PromptField, FullFieldWithInsertKeepsItsLength) {
    std::uint8_t buffer[5] = "abcd";
    PromptField field = open_prompt_field(buffer, 4, 4, false);
    apply_prompt_key(field, 'X', true);
    EXPECT_EQ(field.text_length, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "Xabc");
}

// The window is 4 positions wide in a field of 10 and moves only as far as needed to keep the
// cursor inside it.
TEST(PromptField, NarrowFieldWindowFollowsTheCursor) {
    std::uint8_t buffer[11] = "";
    PromptField field = open_prompt_field(buffer, 10, 4, false);
    for (char c : std::string("abcdef")) {
        apply_prompt_key(field, static_cast<std::uint8_t>(c), false);
    }
    // Six characters leave the cursor at 7, and a window ending there begins at 7 - 4 + 1 = 4.
    EXPECT_EQ(field.cursor, 7);
    EXPECT_EQ(field.first_visible, 4);
    EXPECT_EQ(field.last_visible, 7);
    // The first three Lefts go from 7 to 4 inside the window; the fourth reaches 3 and pulls the
    // window to 3 through 6.
    for (int i = 0; i < 4; ++i) {
        apply_prompt_key(field, console::KEY_LEFT, false);
    }
    EXPECT_EQ(field.cursor, 3);
    EXPECT_EQ(field.first_visible, 3);
    EXPECT_EQ(field.last_visible, 6);
    apply_prompt_key(field, console::KEY_HOME, false);
    EXPECT_EQ(field.first_visible, 1);
    EXPECT_EQ(field.last_visible, 4);
    apply_prompt_key(field, console::KEY_END, false);
    EXPECT_EQ(field.cursor, 7);
    EXPECT_EQ(field.first_visible, 4);
    EXPECT_EQ(field.last_visible, 7);
}

TEST(PromptField, OpeningEndsTheBufferAtMaxLength) {
    // A buffer that held a longer text before (the L command writes up to
    // 79 characters) must not let the field reach beyond its 30 positions.
    std::uint8_t buffer[81];
    // The x's stand for old text. The zero at index 0 makes the string empty, and the one at index
    // 80 ends the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    buffer[0] = 0;
    buffer[80] = 0;
    PromptField field = open_prompt_field(buffer, 30, 30, false);
    EXPECT_EQ(field.text_length, 0);
    // Positions 1 to 30 are indexes 0 to 29, so the end belongs at index 30. It held an 'x'
    // before, so only opening the field can have put the zero there.
    EXPECT_EQ(buffer[30], 0);
    EXPECT_EQ(close_prompt_field(field), 0);
}

}  // namespace
