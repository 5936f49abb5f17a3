/*
 * Checks two ways in which the host fills a LinuxPc's memory without a terminal: keys pushed
 * through push_bios_key, which also keep the BIOS insert flag, and a command line laid out in the
 * program segment prefix and the environment block. Each test builds its own machine and reads the
 * bytes back at the offsets a DOS program would use.
 */
#include "host/linux_pc.h"
#include "host/command_line.h"
#include "host/terminal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

TEST(KeySource, InsToggledTheInsertStateAsTheBiosDoes) {
    host::LinuxPc machine;
    auto insert_on = [&] {
        return (machine.bios_byte(pc::BDA_KEYBOARD_FLAGS) & pc::KEYBOARD_FLAG_INSERT) != 0;
    };
    // The flag is compared with its starting state, so the test does not depend on what that is.
    const bool start = insert_on();
    EXPECT_TRUE(host::push_bios_key(machine, 0x52E0));  // grey Ins
    EXPECT_NE(insert_on(), start);
    EXPECT_TRUE(host::push_bios_key(machine, 0x5200));  // keypad Ins
    EXPECT_EQ(insert_on(), start);
    EXPECT_TRUE(host::push_bios_key(machine, 0x9200));  // Ctrl+Ins leaves it
    EXPECT_TRUE(host::push_bios_key(machine, 0x5230));  // keypad 0 with Num Lock leaves it
    EXPECT_EQ(insert_on(), start);
    // All four keys are queued, whether or not they changed the flag.
    EXPECT_EQ(machine.keys_waiting(), 4);
}

TEST(KeySource, AFullBufferLosesNoInsToggle) {
    host::LinuxPc machine;
    // Fills the buffer with a plain letter until push_key refuses one.
    while (machine.push_key(0x1E61)) {
    }
    const std::uint8_t flags = machine.bios_byte(pc::BDA_KEYBOARD_FLAGS);
    // The flag may change only together with a queued key; otherwise it would no longer agree with
    // the Ins keys the program gets to read.
    EXPECT_FALSE(host::push_bios_key(machine, 0x52E0));
    EXPECT_EQ(machine.bios_byte(pc::BDA_KEYBOARD_FLAGS), flags);
}

TEST(CommandLine, ArgumentsKeptWholeAndProgramPathReal) {
    host::LinuxPc machine;
    const char* argv[] = {"tintary", "My Notes.txt", "Keys", "F", nullptr};
    host::set_command_line(machine, 4, argv);
    // The program's own name is not counted as an argument.
    ASSERT_EQ(machine.arguments().size(), 3u);
    const std::uint8_t* psp = machine.memory(machine.psp_segment());
    const pc::ArgumentSpan first = machine.arguments()[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(psp + first.offset), first.length), "My Notes.txt");
    // The tail starts at 81h with its length in 80h, and a blank precedes each argument:
    // 1+12+1+4+1+1 makes 20. The blank inside "My Notes.txt" looks like a separator there, so the
    // argument's limits are kept in arguments().
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(psp + 0x81), psp[0x80]), " My Notes.txt Keys F");
    // The closing carriage return stands after the tail and is not part of its length.
    EXPECT_EQ(psp[0x81 + psp[0x80]], 0x0D);

    char real[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", real), nullptr);
    EXPECT_EQ(host::program_path("ignored"), std::string(real));
    // No environment strings are copied: the block is the closing zero, the
    // count word 1 and that path.
    const std::uint8_t* env = machine.memory(machine.environment_segment());
    EXPECT_EQ(env[0], 0);
    EXPECT_EQ(env[1] | env[2] << 8, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(env + 3)), std::string(real));
}

}  // namespace
