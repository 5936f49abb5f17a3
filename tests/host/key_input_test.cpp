// Keys read from a descriptor into the model's keyboard buffer: a sequence
// cut by a read is joined with its rest however late the next look comes.
#include "host/linux/key_input.h"

#include "pc/key_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What a window does not look at between two looks for keys.
class NoHooks : public host::KeyWaitHooks {};

std::vector<std::uint16_t> waiting_keys(pc::PcModel& machine) {
    std::vector<std::uint16_t> words;
    while (machine.keys_waiting() > 0)
        words.push_back(machine.bios_read_key(0x10));
    return words;
}

// PgDn and Down typed quickly, the read cut between Down's ESC and its
// "[B" (the first read takes 4,096 bytes), then a command of 60 ms before
// the next look: the ESC's wait is counted from when it came, so Down stays
// Down and no Escape ends the viewer.
TEST(KeyInput, ASequenceCutByAReadIsJoinedWithItsRestAfterASlowCommand) {
    std::string bytes;
    for (int i = 0; i < 818; ++i)
        bytes += "\x1b[99~";  // a sequence of no key, filling the first read
    bytes += "x\x1b[6~\x1b";
    ASSERT_EQ(bytes.size(), 4096u);
    bytes += "[B";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

    pc::PcModel machine;
    host::KeyInput input(ends[0], false);
    NoHooks hooks;
    ASSERT_TRUE(input.fill(machine, false, hooks));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_TRUE(input.fill(machine, false, hooks));
    const std::vector<std::uint16_t> expected = {pc::character_word('x'), pc::WORD_PAGE_DOWN, pc::WORD_DOWN};
    EXPECT_EQ(waiting_keys(machine), expected);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
