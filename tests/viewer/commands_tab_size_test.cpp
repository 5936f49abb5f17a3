// The S prompt's text turned into a tab size.
#include "viewer/commands/tab_size.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using viewer::tab_size_from_field;

struct TabCase {
    const char* typed;  // the trimmed text of the field
    bool taken;
    int size;
};

TEST(TabSize, DigitsGiveTheSizeWithTheTensCappedAtFifty) {
    const TabCase cases[] = {
        {"08", true, 8},
        {"12", true, 12},
        {"49", true, 49},
        {"50", true, 50},
        {"55", true, 55},
        {"60", true, 50},
        {"72", true, 52},
        {"99", true, 59},
        {"0", true, 0},
        {"4", true, 4},
        {"00", true, 0},
        // A blank before one digit: that digit. No digit: the size stays.
        {" 7", true, 7},
        {"", false, 0},
    };
    for (const TabCase& c : cases) {
        viewer::TabSizeChoice choice = tab_size_from_field(reinterpret_cast<const std::uint8_t*>(c.typed),
                                                           static_cast<std::uint8_t>(std::strlen(c.typed)));
        EXPECT_EQ(choice.taken, c.taken) << '"' << c.typed << '"';
        if (c.taken) {
            EXPECT_EQ(choice.size, c.size) << '"' << c.typed << '"';
        }
    }
}

}  // namespace
