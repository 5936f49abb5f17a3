// The CommandTable: 28 rows, Space, the slash (find from here), Ctrl+F
// (following a growing file), Alt+U (the marks away), and k, d, u and > of
// other pagers; no key twice, every row reachable by its key.
#include <set>

#include <gtest/gtest.h>

#include "viewer/main/command_table.h"

namespace viewer {
namespace {

TEST(CommandTable, HoldsThirtySixDistinctKeysEachReachable) {
    std::set<std::uint16_t> keys;
    for (const CommandEntry& entry : COMMAND_TABLE) {
        EXPECT_TRUE(keys.insert(entry.key_code).second) << std::hex << entry.key_code;
        EXPECT_NE(entry.handler, nullptr);
        EXPECT_EQ(find_command_handler(entry.key_code), entry.handler);
    }
    EXPECT_EQ(keys.size(), 36u);
    EXPECT_EQ(find_command_handler(' '), find_command_handler(0x151));  // Space is PgDn
    EXPECT_NE(find_command_handler('/'), find_command_handler('f'));    // the slash finds from here
    EXPECT_EQ(find_command_handler('k'), find_command_handler(0x148));  // k is Up
}

TEST(CommandTable, LeavesFunctionKeysOneToSixAndCapitalsOut) {
    for (std::uint16_t key = 0x13B; key <= 0x140; ++key) {
        EXPECT_EQ(find_command_handler(key), nullptr) << std::hex << key;
    }
    for (std::uint16_t key = 'A'; key <= 'Z'; ++key) {
        EXPECT_EQ(find_command_handler(key), nullptr) << static_cast<char>(key);
    }
}

}  // namespace
}  // namespace viewer
