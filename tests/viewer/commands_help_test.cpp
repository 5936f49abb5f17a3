// The help page through a running viewer.
#include "commands_fixture.h"

#include <vector>

namespace commands_test {
namespace {

// Opens the help page with ? in a running viewer and compares the characters and attributes in
// video memory with the expected page. Keys are scripted, and press returns once they are used up,
// so after a lone ? the page is still up and can be read directly. Where a closing key follows,
// the tests look back at the screen saved at an earlier wait, and check that closing brings back
// the text, message line and row count.
class Help : public CommandsTest {
  protected:
    std::string at(int r, int column, std::size_t length) { return row(r).substr(column, length); }
};

TEST_F(Help, ShowsTheCommandsAndPrintingNotes) {
    start(numbered_lines(50, 0));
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
    // Each rule is broken between the two text columns: 51 glyphs at columns 3 to 53, blanks at 54
    // to 56, 19 glyphs at 57 to 75.
    for (int r : {4, 15}) {
        EXPECT_EQ(at(r, 3, 51), std::string(51, '\xC4')) << r;
        EXPECT_EQ(at(r, 54, 3), "   ") << r;
        EXPECT_EQ(at(r, 57, 19), std::string(19, '\xC4')) << r;
        EXPECT_EQ(at(r, 76, 1), " ") << r;
    }
    EXPECT_EQ(at(11, 27, 18), "F1/F2 - Text fg/bg");
    EXPECT_EQ(at(14, 27, 19), "F9 - Default Colors");
}

TEST_F(Help, EveryCellOfThePage) {
    // The page as laid out: every character and attribute of rows 0 to 23.
    start(numbered_lines(50, 0));
    press({'?'});
    std::vector<std::string> expect(25, std::string(80, ' '));
    std::vector<std::string> attrs(25, std::string(80, static_cast<char>(TEXT_ATTR)));
    // Overwrites as many cells as t is long, so a row stays 80 wide; a text running past column 80
    // would lengthen the row and fail the comparison.
    auto put = [&](int r, int c, const std::string& t) { expect[r].replace(c, t.size(), t); };
    put(3, 23, "Commands");
    put(6, 3, "F - Find");
    put(7, 3, "N/P - Find Next/Prev");
    put(8, 3, "B - Set Bookmark");
    put(9, 3, "J - Jump to Bookmark");
    put(10, 3, "W - Swap with Bookmark");
    put(11, 3, "S - Tab Size");
    put(12, 3, "T - Tabs On/Off");
    put(13, 3, "H - Hues On/Off");
    put(6, 27, "L - Find Next Line Matching");
    put(7, 31, "the Top Line (for TOCs)");
    put(8, 31, "(Use <Alt-L> to Return)");
    put(9, 27, "R - # Rows (if ega)");
    put(10, 27, "< - Column 1");
    // The rules cover columns 3 to 75 whole; the blanks at column 54 must be put after them, or
    // the gap would be drawn over.
    put(4, 3, std::string(73, '\xC4'));
    put(15, 3, std::string(73, '\xC4'));
    put(4, 54, "   ");
    put(15, 54, "   ");
    put(3, 63, "Printing");
    put(6, 57, "<Alt-P> prints the");
    put(7, 57, "document. <Alt-T>");
    put(8, 57, "prints the top line");
    put(9, 57, std::string("& using the ") + '\x19' + " key");
    put(10, 57, "prints subsequent");
    put(11, 57, "lines. Any other key");
    put(12, 57, "will terminate this");
    put(13, 57, "'top-line-printing'!");
    put(0, 29, "TINTARAY version 2.0");
    put(11, 27, "F1/F2 - Text fg/bg");
    put(12, 27, "F3/F4 - Message fg/bg");
    put(13, 27, "F5/F6 - Find fg/bg");
    put(14, 27, "F9 - Default Colors");
    put(14, 3, "Space, / - PgDn, Search");  // the two keys other pagers use
    attrs[0] = std::string(80, static_cast<char>(MESSAGE_ATTR));
    for (int r = 0; r < 24; ++r) {
        EXPECT_EQ(row(r), expect[r]) << r;
        std::string seen(80, ' ');
        for (int c = 0; c < 80; ++c) {
            seen[c] = static_cast<char>(attr(r, c));
        }
        EXPECT_EQ(seen, attrs[r]) << "attributes of row " << r;
    }
    // The message line is not written by the page.
    EXPECT_EQ(row(24), std::string(80, ' '));
}

TEST_F(Help, LeavesTheColourKeysOutWhileTheyAreRefused) {
    Options options;
    options.hue_state = settings::HUE_ON;
    options.colour_change_disabled = 1;
    start(numbered_lines(50, 0), {}, options);
    press({'?'});
    // 21 columns is the width of the longest colour entry, F3/F4 - Message fg/bg. The H entry
    // shares row 13 and must stay.
    for (int r = 11; r <= 14; ++r) {
        EXPECT_EQ(at(r, 27, 21), std::string(21, ' ')) << r;
    }
    EXPECT_EQ(at(13, 3, 15), "H - Hues On/Off");
}

TEST_F(Help, ClosingKeyIsNotCarriedOut) {
    start(numbered_lines(50, 0));
    // The q is used up in closing the page; the run state shows that it did not also quit the
    // viewer.
    press({'?', 'q'});
    EXPECT_NE(viewer().run_state, viewer::RUN_QUIT);
    EXPECT_EQ(row_trimmed(1), "line 0");
    EXPECT_EQ(message_line().substr(0, 2), " <");
    press({'?', pc::WORD_ESCAPE});
    EXPECT_NE(viewer().run_state, viewer::RUN_QUIT);
}

TEST_F(Help, TallScreenShowsThePageOn25RowsAndComesBack) {
    Options options;
    options.rows = 50;
    start(numbered_lines(200, 0), {}, options);
    ASSERT_EQ(viewer().rows_per_page, 48u);
    press({pc::WORD_DOWN, pc::WORD_DOWN, pc::WORD_DOWN, '?', 'x'});
    // Wait 1 is the main loop after the x, wait 2 the help page waiting for it.
    EXPECT_EQ(waited_rows(2), 25);
    EXPECT_EQ(waited_row(2, 3).substr(23, 8), "Commands");
    EXPECT_EQ(machine().screen_rows(), 50);
    EXPECT_EQ(viewer().rows_per_page, 48u);
    EXPECT_EQ(top_line(), 3u);
    EXPECT_EQ(row_trimmed(1), "line 3");
    EXPECT_EQ(row_trimmed(48), "line 50");
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

TEST_F(Help, EgaTallModeComesBackAfterThePage) {
    Options options;
    options.adapter = pc::Adapter::EGA;
    start(numbered_lines(100, 0), {}, options);
    // Here the tall mode is set by a key, not at the start; 43 rows less the title and message
    // lines leave 41 for text.
    press({'r'});
    ASSERT_EQ(machine().screen_rows(), 43);
    press({pc::WORD_DOWN, '?', 'x'});
    EXPECT_EQ(waited_rows(2), 25);
    EXPECT_EQ(waited_row(2, 3).substr(23, 8), "Commands");
    EXPECT_EQ(machine().screen_rows(), 43);
    EXPECT_EQ(viewer().rows_per_page, 41u);
    EXPECT_EQ(row_trimmed(1), "line 1");
    EXPECT_EQ(row_trimmed(41), "line 41");
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

}  // namespace
}  // namespace commands_test
