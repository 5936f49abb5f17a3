// The help page through a running viewer.
#include "commands_fixture.h"

namespace commands_test {
namespace {

class Help : public CommandsTest {
protected:
    std::string at(int r, int column, std::size_t length) { return row(r).substr(column, length); }
};

TEST_F(Help, ShowsTheCommandsAndPrintingNotes) {
    start(numbered_lines(50));
    press({'?'});
    EXPECT_EQ(at(0, 29, 20), "TINTARAY version 2.0");
    EXPECT_EQ(attr(0, 0), MESSAGE_ATTR);
    EXPECT_EQ(attr(0, 79), MESSAGE_ATTR);
    EXPECT_EQ(at(3, 23, 8), "Commands");
    EXPECT_EQ(at(3, 63, 8), "Printing");
    EXPECT_EQ(at(6, 3, 8), "F - Find");
    EXPECT_EQ(at(6, 27, 27), "L - Find Next Line Matching");
    EXPECT_EQ(at(9, 57, 17), "& using the \x19 key");
    EXPECT_EQ(at(13, 57, 20), "'top-line-printing'!");
    EXPECT_EQ(attr(6, 3), TEXT_ATTR);
    for (int r : {4, 15}) {
        EXPECT_EQ(at(r, 3, 51), std::string(51, '\xC4')) << r;
        EXPECT_EQ(at(r, 54, 3), "   ") << r;
        EXPECT_EQ(at(r, 57, 19), std::string(19, '\xC4')) << r;
        EXPECT_EQ(at(r, 76, 1), " ") << r;
    }
    EXPECT_EQ(at(11, 27, 18), "F1/F2 - Text fg/bg");
    EXPECT_EQ(at(14, 27, 19), "F9 - Default Colors");
}

TEST_F(Help, LeavesTheColourKeysOutWhileTheyAreRefused) {
    Options options;
    options.hue_state = settings::HUE_ON;
    options.colour_change_disabled = 1;
    start(numbered_lines(50), {}, options);
    press({'?'});
    for (int r = 11; r <= 14; ++r) {
        EXPECT_EQ(at(r, 27, 21), std::string(21, ' ')) << r;
    }
    EXPECT_EQ(at(13, 3, 15), "H - Hues On/Off");
}

TEST_F(Help, ClosingKeyIsNotCarriedOut) {
    start(numbered_lines(50));
    press({'?', 'q'});
    EXPECT_NE(viewer().run_state, viewer::RUN_QUIT);
    EXPECT_EQ(row_trimmed(1), "line 0");
    EXPECT_EQ(message_line().substr(0, 2), " <");
    press({'?', ESCAPE});
    EXPECT_NE(viewer().run_state, viewer::RUN_QUIT);
}

TEST_F(Help, TallScreenShowsThePageOn25RowsAndComesBack) {
    Options options;
    options.rows = 50;
    start(numbered_lines(200), {}, options);
    ASSERT_EQ(viewer().rows_per_page, 48u);
    press({DOWN, DOWN, DOWN, '?', 'x'});
    EXPECT_EQ(waited_rows(2), 25);
    EXPECT_EQ(waited_row(2, 3).substr(23, 8), "Commands");
    EXPECT_EQ(machine().screen_rows(), 50);
    EXPECT_EQ(viewer().rows_per_page, 48u);
    EXPECT_EQ(top_line(), 3u);
    EXPECT_EQ(row_trimmed(1), "line 3");
    EXPECT_EQ(row_trimmed(48), "line 50");
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

}  // namespace
}  // namespace commands_test
