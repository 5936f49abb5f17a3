// R: the screen rows, and everything that is reset with them.
#include "commands_fixture.h"

namespace commands_test {
namespace {

class Rows : public CommandsTest {};

TEST_F(Rows, SwitchesToTheTallModeAndBackWithTheViewAtTheTop) {
    start(numbered_lines(200, 0));
    ASSERT_EQ(viewer().rows_per_page, 23u);
    press({pc::WORD_PAGE_DOWN, 'r'});
    EXPECT_EQ(machine().screen_rows(), 50);
    EXPECT_EQ(viewer().rows_per_page, 48u);
    EXPECT_EQ(top_line(), 0u);
    EXPECT_EQ(viewer().last_page, 4u);  // 200 lines in pages of 48
    EXPECT_EQ(row_trimmed(48), "line 47");
    EXPECT_EQ(message_line().substr(0, 2), " <");
    press({pc::WORD_PAGE_DOWN, 'r'});
    EXPECT_EQ(machine().screen_rows(), 25);
    EXPECT_EQ(viewer().rows_per_page, 23u);
    EXPECT_EQ(top_line(), 0u);
    // Pages count from 0: pages 0 to 7 hold 184 lines at 23 each, and the remaining 16 are on page
    // 8.
    EXPECT_EQ(viewer().last_page, 8u);
}

TEST_F(Rows, ColourAdapterWithoutEgaKeeps25Rows) {
    // A monochrome adapter, and a colour one without EGA, keep 25 rows.
    for (pc::Adapter adapter : {pc::Adapter::CGA, pc::Adapter::MDA}) {
        Options options;
        options.adapter = adapter;
        start(numbered_lines(200, 0), {}, options);
        press({pc::WORD_PAGE_DOWN, 'r'});
        EXPECT_EQ(machine().screen_rows(), 25);
        EXPECT_EQ(viewer().rows_per_page, 23u);
        EXPECT_EQ(top_line(), 0u);
        EXPECT_EQ(row_trimmed(1), "line 0");
    }
}

TEST_F(Rows, DropsBookmarkAndReturnMarkKeepsFindState) {
    start(numbered_lines(200, 0, "row x"));
    keys_.text("f");
    keys_.text("x1");
    press({pc::WORD_ENTER, 'n'});  // hits in lines 1 and 10
    ASSERT_EQ(viewer().commands.find_hit_line, 10u);
    press({'b', pc::WORD_DOWN, 'l', 'x'});
    ASSERT_EQ(viewer().commands.return_mark_set, 1);
    keys_.text("f");
    keys_.text("x1");
    press({pc::WORD_ENTER, 'n'});
    press({'r'});
    EXPECT_EQ(message_line().find("JW"), std::string::npos);
    // The highlighted hit is known by its line number, so it stays.
    EXPECT_EQ(viewer().commands.find_hit_line, 10u);
    EXPECT_EQ(attr(11, 0), FIND_ATTR);
    press({pc::WORD_PAGE_DOWN, 'j', 'w', pc::WORD_ALT_L});
    EXPECT_EQ(top_line(), 48u);
    press({'p'});
    EXPECT_EQ(viewer().commands.find_hit_line, 1u);
}

// The find hits offset 0 and N hits 3. R sets the search start back to 2, the length of "ab", so
// the next N finds offset 3 again.
TEST_F(Rows, NAfterRSearchesFromFindLengthOfTheFile) {
    start("ab ab\r\n" + numbered_lines(40, 0));
    keys_.text("fab");
    press({pc::WORD_ENTER, 'n', 'r', 'n'});
    EXPECT_EQ(viewer().commands.find_position, 3u);
    EXPECT_EQ(viewer().commands.find_hit_line, 0u);
}

TEST_F(Rows, TwiceOnA50RowScreenComesBackTo50) {
    Options options;
    options.rows = 50;
    start(numbered_lines(200, 0), {}, options);
    ASSERT_EQ(viewer().rows_per_page, 48u);
    press({'r'});
    EXPECT_EQ(viewer().rows_per_page, 23u);
    EXPECT_EQ(machine().screen_rows(), 25);
    press({'r'});
    EXPECT_EQ(viewer().rows_per_page, 48u);
    EXPECT_EQ(machine().screen_rows(), 50);
}

}  // namespace
}  // namespace commands_test
