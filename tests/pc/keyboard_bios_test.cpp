/*
 * Checks the model's keyboard: a ring buffer of key words in the BIOS data area, with head and
 * tail pointers beside it. Keys enter through push_key, through type_key, which holds back what
 * does not fit, or from a key source that a waiting read asks when the ring is empty. The BIOS
 * functions take them out in order, and a check looks at the next key without removing it. A key
 * word has the scan code in its high byte and the character in its low byte.
 */
#include "pc/model/pc_model.h"
#include "support/scripted_keys.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(KeyboardBios, RingBufferLivesAtItsBiosDataOffsets) {
    PcModel m;
    EXPECT_EQ(m.bios_word(BDA_KEYBOARD_HEAD), 0x1E);
    EXPECT_EQ(m.bios_word(BDA_KEYBOARD_TAIL), 0x1E);
    ASSERT_TRUE(m.push_key(0x1E61));
    EXPECT_EQ(m.bios_word(0x1E), 0x1E61);
    // Each key takes one word, so the pointers move by 2; equal pointers mean an empty buffer.
    EXPECT_EQ(m.bios_word(BDA_KEYBOARD_TAIL), 0x20);
    EXPECT_EQ(m.bios_read_key(0x10), 0x1E61);
    EXPECT_EQ(m.bios_word(BDA_KEYBOARD_HEAD), 0x20);
}

// The ring has 16 words, but one stays free, since a full ring would otherwise have equal pointers
// like an empty one. Each round therefore starts one slot earlier than the last and wraps at
// another key.
TEST(KeyboardBios, HoldsFifteenKeysAndWrapsAround) {
    PcModel m;
    for (int round = 0; round < 3; ++round) {
        for (uint16_t k = 0; k < 15; ++k)
            ASSERT_TRUE(m.push_key(static_cast<uint16_t>(0x100 + k)));
        EXPECT_FALSE(m.push_key(0x9999));  // full: the key is lost
        EXPECT_EQ(m.keys_waiting(), 15);
        for (uint16_t k = 0; k < 15; ++k)
            ASSERT_EQ(m.bios_read_key(0x10), 0x100 + k);
    }
}

// Keys typed while the buffer is full are held behind it in order and move
// in as it empties; a key typed behind held ones waits its turn.
TEST(KeyboardBios, KeysTypedIntoAFullBufferAreHeldInOrder) {
    PcModel m;
    for (uint16_t k = 0; k < 20; ++k)
        m.type_key(static_cast<uint16_t>(0x100 + k));
    EXPECT_EQ(m.keys_waiting(), 15);
    EXPECT_EQ(m.keys_held(), 5);
    EXPECT_EQ(m.bios_read_key(0x10), 0x100);
    // Held keys up to 0x113 are still to come, so this one must be read after them.
    m.type_key(0x200);
    for (uint16_t k = 1; k < 20; ++k)
        ASSERT_EQ(m.bios_read_key(0x10), 0x100 + k);
    EXPECT_EQ(m.bios_read_key(0x10), 0x200);
    EXPECT_EQ(m.keys_held(), 0);
    for (uint16_t k = 0; k < 18; ++k)
        m.type_key(static_cast<uint16_t>(0x300 + k));
    // Of the 18 keys, 15 are in the ring and 3 are held. One held key remains, and the ring is not
    // touched.
    m.drop_held_keys(1);
    EXPECT_EQ(m.keys_held(), 1);
    EXPECT_EQ(m.keys_waiting(), 15);
}

TEST(KeyboardBios, StandardFunctionsHideTheGreyMarker) {
    PcModel m;
    m.push_key(0x48E0);  // grey Up
    m.push_key(0x00E0);  // Alt+224 on the keypad
    // E0h under a nonzero scan code marks a grey key, and functions 00h and 01h turn it into 0.
    // With scan code 0 it is a real character and stays.
    EXPECT_EQ(m.bios_check_key(0x01), 0x4800);
    EXPECT_EQ(m.bios_check_key(0x11), 0x48E0);
    EXPECT_EQ(m.bios_read_key(0x00), 0x4800);
    EXPECT_EQ(m.bios_read_key(0x00), 0x00E0);
    EXPECT_EQ(m.bios_check_key(0x01), -1);
}

TEST(KeyboardBios, WaitingReadPresentsThenAsksTheKeySource) {
    PcModel m;
    int presented = 0;
    m.set_presenter([&](PcModel&) { ++presented; });
    ScriptedKeys keys;
    keys.key(0x1C0D);
    keys.attach(m);
    EXPECT_EQ(m.bios_read_key(0x10), 0x1C0D);
    EXPECT_EQ(presented, 1);
    EXPECT_THROW(m.bios_read_key(0x10), ScriptExhausted);
}

TEST(KeyboardBios, NonWaitingCheckSeesOnlyTypedAheadKeys) {
    PcModel m;
    ScriptedKeys keys;
    keys.typed_ahead(0x011B).key(0x1E61);
    keys.attach(m);
    EXPECT_EQ(m.bios_check_key(0x11), 0x011B);
    EXPECT_EQ(m.bios_read_key(0x10), 0x011B);
    // The scripted 0x1E61 is not typed ahead, so only a read that waits gets it.
    EXPECT_EQ(m.bios_check_key(0x11), -1);
    EXPECT_EQ(m.bios_read_key(0x10), 0x1E61);
}

TEST(KeyboardBios, EndedInputGivesEscapeInsteadOfHanging) {
    PcModel m;
    m.set_key_source([](PcModel&, bool) { return false; });
    EXPECT_EQ(m.bios_read_key(0x10), 0x011B);
    EXPECT_EQ(m.bios_read_key(0x00), 0x011B);
    PcModel bare;  // no key source at all
    EXPECT_EQ(bare.bios_read_key(0x00), 0x011B);
}

TEST(KeyboardBios, CorruptPointersDoNotEscapeTheBuffer) {
    PcModel m;
    // The head lies outside the ring, and the odd tail would split a key word. Such a pair counts
    // as an empty buffer, and the next key must still go in and come out whole.
    m.set_bios_word(BDA_KEYBOARD_HEAD, 0x77);
    m.set_bios_word(BDA_KEYBOARD_TAIL, 0x1F);
    EXPECT_EQ(m.keys_waiting(), 0);
    EXPECT_EQ(m.bios_check_key(0x11), -1);
    EXPECT_TRUE(m.push_key(0x2064));
    EXPECT_EQ(m.bios_read_key(0x10), 0x2064);
}

TEST(KeyboardBios, KeyboardTypeSetsStatusBitFour) {
    EXPECT_EQ(PcModel({.keyboard = KeyboardType::ENHANCED}).bios_byte(BDA_KEYBOARD_STATUS) & 0x10, 0x10);
    EXPECT_EQ(PcModel({.keyboard = KeyboardType::STANDARD_84}).bios_byte(BDA_KEYBOARD_STATUS) & 0x10, 0);
}

TEST(KeyboardBios, InsToggledTheInsertStateAsTheBiosDoes) {
    PcModel machine;
    auto insert_on = [&] { return (machine.bios_byte(BDA_KEYBOARD_FLAGS) & KEYBOARD_FLAG_INSERT) != 0; };
    // The state is compared with its start value, so the test does not depend on how the flag
    // begins. It changes when the key is pushed, before any read.
    const bool start = insert_on();
    EXPECT_TRUE(machine.push_key(0x52E0));  // grey Ins
    EXPECT_NE(insert_on(), start);
    EXPECT_TRUE(machine.push_key(0x5200));  // keypad Ins
    EXPECT_EQ(insert_on(), start);
    EXPECT_TRUE(machine.push_key(0x9200));  // Ctrl+Ins leaves it
    EXPECT_TRUE(machine.push_key(0x5230));  // keypad 0 with Num Lock leaves it
    EXPECT_EQ(insert_on(), start);
    EXPECT_EQ(machine.keys_waiting(), 4);
}

TEST(KeyboardBios, AFullBufferLosesNoInsToggle) {
    PcModel machine;
    while (machine.push_key(0x1E61)) {
    }
    const std::uint8_t flags = machine.bios_byte(BDA_KEYBOARD_FLAGS);
    EXPECT_FALSE(machine.push_key(0x52E0));
    // A key that is lost must not flip the flag, or the state would no longer fit the keys the
    // program receives.
    EXPECT_EQ(machine.bios_byte(BDA_KEYBOARD_FLAGS), flags);
}

TEST(ScriptedKeysHelper, TextTypesUsLayoutWords) {
    EXPECT_EQ(key_word_of('a'), 0x1E61);
    EXPECT_EQ(key_word_of('F'), 0x2146);
    EXPECT_EQ(key_word_of('2'), 0x0332);
    EXPECT_EQ(key_word_of('@'), 0x0340);
    EXPECT_EQ(key_word_of('\r'), 0x1C0D);
    EXPECT_EQ(key_word_of(' '), 0x3920);
    // Ctrl+A keeps the scan code of the A key; the next byte has no key on the US layout and gets
    // scan code 0.
    EXPECT_EQ(key_word_of(0x01), 0x1E01);
    EXPECT_EQ(key_word_of(0xE9), 0x00E9);
}
