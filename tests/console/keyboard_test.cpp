/*
 * Pushes BIOS key words into an emulated PC and checks the key codes that read_key makes of them,
 * with the keyboard type deciding which pair of BIOS functions is used. Other tests cover the
 * calls that must not wait, which look at the buffer before they take a key, and the character
 * tests on finished key codes.
 */
#include "host/linux/linux_pc.h"
#include "console/keyboard.h"
#include "support/scripted_keys.h"

#include <gtest/gtest.h>

using namespace console;

namespace {

struct KeyCase {
    pc::KeyboardType keyboard;
    uint16_t word;
    KeyCode expected;
    const char* what;
};

}  // namespace

TEST(ReadKey, TurnsKeyWordsIntoKeyCodes) {
    using pc::KeyboardType;
    // The high byte of a word is the scan code and the low byte the character. In 47E0h the E0h
    // marks a grey key, so the scan code 47h decides and gives Home. In 00E0h the scan code is
    // zero, so the same E0h is the character 224.
    const KeyCase cases[] = {
        {KeyboardType::ENHANCED, 0x1E61, 'a', "character keeps its code"},
        {KeyboardType::ENHANCED, 0x4700, KEY_HOME, "keypad Home"},
        {KeyboardType::ENHANCED, 0x47E0, KEY_HOME, "grey Home equals keypad Home"},
        {KeyboardType::ENHANCED, 0xE00D, KEY_ENTER, "keypad Enter is Enter"},
        {KeyboardType::ENHANCED, 0xE02F, '/', "keypad slash is slash"},
        {KeyboardType::ENHANCED, 0x00E0, 224, "Alt+224 is a character"},
        {KeyboardType::ENHANCED, 0x0000, KEY_CTRL_BREAK, "Ctrl+Break"},
        {KeyboardType::ENHANCED, 0x7500, KEY_CTRL_END, "Ctrl+End"},
        {KeyboardType::ENHANCED, 0x2100, KEY_ALT_F, "Alt+F"},
        {KeyboardType::STANDARD_84, 0x00E0, 224, "224 on an 84-key keyboard"},
        {KeyboardType::STANDARD_84, 0x3B00, KEY_F1, "F1"},
        {KeyboardType::STANDARD_84, 0x0000, KEY_CTRL_BREAK, "Ctrl+Break, 84 keys"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        host::LinuxPc m({.keyboard = c.keyboard});
        m.push_key(c.word);
        EXPECT_EQ(read_key(m), c.expected);
    }
}

TEST(ReadKey, FunctionPairFollowsStatusBitFour) {
    host::LinuxPc enhanced({.keyboard = pc::KeyboardType::ENHANCED});
    KeyFunctions e = select_key_functions(enhanced);
    // The check function is one above the read function in both pairs. A marker of 00h means that
    // E0h has no special meaning on the 84-key keyboard.
    EXPECT_EQ(e.read_function, 0x10);
    EXPECT_EQ(e.check_function, 0x11);
    EXPECT_EQ(e.grey_marker, 0xE0);
    host::LinuxPc standard({.keyboard = pc::KeyboardType::STANDARD_84});
    KeyFunctions s = select_key_functions(standard);
    EXPECT_EQ(s.read_function, 0x00);
    EXPECT_EQ(s.check_function, 0x01);
    EXPECT_EQ(s.grey_marker, 0x00);
}

TEST(ReadKey, AvailableLeavesTheKeyAndFlushEmptiesTheBuffer) {
    host::LinuxPc m;
    EXPECT_EQ(key_available(m), 0);
    EXPECT_EQ(read_key_if_any(m), 0);
    flush_keys(m);  // returns at once when no key waits
    m.push_key(0x1E61);
    m.push_key(0x3062);
    // Two keys wait, yet the answer is 1: it is a flag and not a count. Asking again gives the
    // same answer because nothing was taken out.
    EXPECT_EQ(key_available(m), 1);
    EXPECT_EQ(key_available(m), 1);
    EXPECT_EQ(read_key_if_any(m), 'a');
    flush_keys(m);
    EXPECT_EQ(m.keys_waiting(), 0);
}

TEST(ReadKey, FlushDoesNotWaitForScriptedKeys) {
    host::LinuxPc m;
    pc::ScriptedKeys keys;
    keys.key(0x1E61);
    keys.attach(m);
    flush_keys(m);
    // The scripted key is still unread after the flush, and the read_key below then receives it.
    EXPECT_EQ(keys.remaining(), 1u);
    EXPECT_EQ(read_key(m), 'a');
}

TEST(KeyTests, DigitsLettersAndLowerCase) {
    EXPECT_TRUE(is_digit_key('0'));
    EXPECT_TRUE(is_digit_key('9'));
    // The whole code is compared, not its low byte: 130h ends in the byte of "0" but is no digit,
    // just as 141h below is no letter.
    EXPECT_FALSE(is_digit_key('0' + 0x100));
    EXPECT_TRUE(is_letter_key('A'));
    EXPECT_TRUE(is_letter_key('z'));
    EXPECT_FALSE(is_letter_key('@'));
    EXPECT_FALSE(is_letter_key('['));
    EXPECT_FALSE(is_letter_key(0x141));
    EXPECT_EQ(lower_key(0x46), 0x66);
    EXPECT_EQ(lower_key(0x146), 0x146);
    EXPECT_EQ(lower_key('z'), 'z');
    EXPECT_EQ(lower_key(0xC9), 0xC9);
}
