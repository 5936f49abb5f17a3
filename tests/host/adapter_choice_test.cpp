#include "host/adapter_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(AdapterChoice, TallestModeThatFitsTheTerminal) {
    struct Case {
        int rows;
        pc::Adapter adapter;
        int initial_rows;
    };
    const Case cases[] = {
        {24, pc::Adapter::CGA, 25},  {25, pc::Adapter::CGA, 25}, {42, pc::Adapter::CGA, 25},
        {43, pc::Adapter::EGA, 43},  {49, pc::Adapter::EGA, 43}, {50, pc::Adapter::VGA, 50},
        {120, pc::Adapter::VGA, 50},
    };
    for (const Case& c : cases) {
        const pc::MachineConfig config = host::choose_machine_config({c.rows, 80});
        EXPECT_EQ(config.adapter, c.adapter) << c.rows << " rows";
        EXPECT_EQ(config.initial_rows, c.initial_rows) << c.rows << " rows";
        EXPECT_EQ(config.keyboard, pc::KeyboardType::ENHANCED);
    }
}

}  // namespace
