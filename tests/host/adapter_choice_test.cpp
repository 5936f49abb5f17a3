#include "host/terminal/adapter_choice.h"

#include <gtest/gtest.h>

namespace {

// The model's screen is the terminal: its width, and its whole height in
// the mode found at start; R's standard mode has 25 rows, 24 on a 24-row
// terminal.
TEST(AdapterChoice, TheScreenTakesTheTerminalsSize) {
    struct Case {
        int rows, columns;
        int screen_rows, screen_columns, standard_rows;
    };
    const Case cases[] = {
        {24, 80, 24, 80, 24},        {25, 80, 25, 80, 25},   {43, 80, 43, 80, 25},   {50, 80, 50, 80, 25},
        {40, 120, 40, 120, 25},      {60, 132, 60, 132, 25}, {60, 200, 60, 200, 25}, {23, 80, 25, 80, 25},
        {0, 0, 25, 80, 25},           // too small or no size: 80 by 25
        {65535, 65535, 64, 255, 25},  // as much as video memory holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        const pc::MachineConfig config = host::choose_machine_config({c.rows, c.columns});
        EXPECT_EQ(config.adapter, pc::Adapter::VGA);
        EXPECT_EQ(config.keyboard, pc::KeyboardType::ENHANCED);
        pc::PcModel model(config);
        EXPECT_EQ(model.screen_rows(), c.screen_rows);
        EXPECT_EQ(model.screen_columns(), c.screen_columns);
        EXPECT_EQ(model.standard_rows(), c.standard_rows);
    }
}

}  // namespace
