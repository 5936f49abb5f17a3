// Movement through the file, read off the screen: the top line's number in
// the title and the lines in the text rows.
#include <gtest/gtest.h>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

// A mark put on the screen before a key: still there afterwards means the
// key redrew nothing.
const ScriptStep marked(std::uint16_t word) {
    // The mark goes down as part of the step, so it lands after earlier keys have drawn their
    // screens. It is a single cell at row 5, column 40, which the short numbered lines leave blank
    // when the view is at the left edge.
    return ScriptStep{word, [](pc::PcModel& machine) {
                          machine.bios_set_cursor_position(0, 5, 40);
                          machine.bios_write_char_attr('#', 0x4E, 1);
                      }};
}

// Both the character and its colour must match, so file text that happened to hold a # in the
// normal colour would not pass for the mark.
bool mark_survived(const Screen& screen) {
    return screen.text(5, 40, 1) == "#" && screen.attr(5, 40) == 0x4E;
}

// Each step carries no action, only the key. A count of 0 gives an empty script; a negative one
// must not be passed, as the cast would turn it into a huge size.
std::vector<ScriptStep> repeat(std::uint16_t word, int times) {
    return std::vector<ScriptStep>(static_cast<std::size_t>(times), ScriptStep{word, nullptr});
}

// The left script is taken by value and extended, so chained sums keep the order in which the keys
// are typed.
std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// GoogleTest builds a new fixture for each test, so run_ starts fresh every time. Tests that need
// a second script make their own ViewerRun instead of calling view twice, which leaves the screen
// from the first call untouched.
class Navigation : public ::testing::Test {
  protected:
    // Runs keys on a file of lines lines and gives the screen before the
    // closing q.
    const Screen& view(int lines, std::vector<ScriptStep> keys) {
        run_.write_file("t.txt", numbered_lines(lines));
        keys.push_back(ScriptStep{letter('q'), nullptr});
        // EXPECT and not ASSERT, because an ASSERT macro returns without a value and so cannot be
        // used in a function that returns one.
        EXPECT_TRUE(run_.run_steps({(run_.folder() / "t.txt").string()}, keys));
        return run_.last_screen();
    }
    ViewerRun run_;
};

// One key that should have no effect: lead_in brings the viewer to the place where that holds,
// then key is pressed with the mark on the screen.
struct NoOpCase {
    const char* name;
    int lines;
    std::vector<ScriptStep> lead_in;
    std::uint16_t key;
};

TEST(NavigationNoOps, ChangeNothingAndRedrawNothing) {
    const NoOpCase cases[] = {
        {"Up at the first line", 50, {}, pc::WORD_UP},
        {"Down with the last line on top", 30, repeat(pc::WORD_DOWN, 29), pc::WORD_DOWN},
        {"Down in an empty file", 0, {}, pc::WORD_DOWN},
        {"PgDn on the last page", 30, repeat(pc::WORD_PAGE_DOWN, 1), pc::WORD_PAGE_DOWN},
        {"PgDn in a one-page file", 10, {}, pc::WORD_PAGE_DOWN},
        {"PgUp at the first line", 50, {}, pc::WORD_PAGE_UP},
        {"Left at column 1", 50, {}, pc::WORD_LEFT},
    };
    for (const NoOpCase& c : cases) {
        ViewerRun run;
        run.write_file("t.txt", numbered_lines(c.lines));
        std::vector<ScriptStep> keys = c.lead_in;
        keys.push_back(marked(c.key));
        keys.push_back(ScriptStep{letter('q'), nullptr});
        ASSERT_TRUE(run.run_steps({(run.folder() / "t.txt").string()}, keys)) << c.name;
        const auto& screens = run.screens();
        // The closing q adds no screen of its own, so the last screen shows the result of the
        // tested key and the one before it shows what that key found.
        const Screen& before = screens[screens.size() - 2];
        const Screen& after = screens.back();
        EXPECT_TRUE(mark_survived(after)) << c.name;
        EXPECT_EQ(before.text(0), after.text(0)) << c.name;
        for (int row = 1; row <= 23; ++row) {
            // Row 5 carries the mark, so the two screens need not agree there; mark_survived has
            // already covered it.
            if (row != 5) {
                EXPECT_EQ(before.text(row), after.text(row)) << c.name << " row " << row;
            }
        }
    }
}

TEST_F(Navigation, UpFromTheFirstLineOfPageThreeShowsTheLastLineOfPageTwo) {
    // Pages hold 23 lines: page 3 (counted from 0) starts at line 70
    // (counted from 1).
    const Screen& screen = view(100, repeat(pc::WORD_PAGE_DOWN, 3) + repeat(pc::WORD_UP, 1));
    EXPECT_EQ(shown_top_line(screen), 69);
    EXPECT_EQ(screen.text(1, 0, 9), " line 69 ");
    EXPECT_EQ(screen.text(23, 0, 9), " line 91 ");
    // And Down from there goes back to the page's first line.
    ViewerRun again;
    again.write_file("t.txt", numbered_lines(100));
    ASSERT_TRUE(again.run_steps({(again.folder() / "t.txt").string()},
                                repeat(pc::WORD_PAGE_DOWN, 3) + repeat(pc::WORD_UP, 1) +
                                    repeat(pc::WORD_DOWN, 1) + repeat(letter('q'), 1)));
    EXPECT_EQ(shown_top_line(again.last_screen()), 70);
}

TEST_F(Navigation, UpAndDownDrawTheEnteringRowOnly) {
    // After one Down the bottom row holds line 24; after Up again line 1
    // is back in the first row and line 23 at the bottom.
    const Screen& screen = view(60, repeat(pc::WORD_DOWN, 1));
    EXPECT_EQ(screen.text(1, 0, 8), " line 2 ");
    EXPECT_EQ(screen.text(23, 0, 9), " line 24 ");
    ViewerRun back;
    back.write_file("t.txt", numbered_lines(60));
    ASSERT_TRUE(back.run_steps({(back.folder() / "t.txt").string()},
                               repeat(pc::WORD_DOWN, 1) + repeat(pc::WORD_UP, 1) + repeat(letter('q'), 1)));
    EXPECT_EQ(back.last_screen().text(1, 0, 8), " line 1 ");
    EXPECT_EQ(back.last_screen().text(23, 0, 9), " line 23 ");
}

TEST_F(Navigation, UpAndDownScrollTheWindowInsteadOfRedrawingIt) {
    // A mark at row 5 moves with the scroll: Down takes it to row 4, Up to
    // row 6. A redraw would have wiped it.
    for (std::uint16_t key : {pc::WORD_DOWN, pc::WORD_UP}) {
        ViewerRun run;
        run.write_file("t.txt", numbered_lines(60));
        std::vector<ScriptStep> keys;
        if (key == pc::WORD_UP)
            keys.push_back(ScriptStep{pc::WORD_DOWN, nullptr});
        keys.push_back(marked(key));
        keys.push_back(ScriptStep{letter('q'), nullptr});
        ASSERT_TRUE(run.run_steps({(run.folder() / "t.txt").string()}, keys));
        int row = key == pc::WORD_DOWN ? 4 : 6;
        EXPECT_EQ(run.last_screen().text(row, 40, 1), "#") << (key == pc::WORD_DOWN ? "Down" : "Up");
        EXPECT_EQ(run.last_screen().attr(row, 40), 0x4E);
    }
}

TEST_F(Navigation, DownOnTheLastPageLeavesTheBottomRowBlank) {
    const Screen& screen = view(30, repeat(pc::WORD_END, 1) + repeat(pc::WORD_DOWN, 1));
    EXPECT_EQ(shown_top_line(screen), 25);
    EXPECT_EQ(screen.text(1, 0, 9), " line 25 ");
    EXPECT_EQ(screen.text(6, 0, 9), " line 30 ");
    EXPECT_EQ(screen.text(7), std::string(80, ' '));
    EXPECT_EQ(screen.text(23), std::string(80, ' '));
}

TEST_F(Navigation, PageDownNearTheEndLandsOnTheLastPagesFirstLine) {
    // 100 lines: pages start at lines 1, 24, 47, 70, 93. Five Downs then
    // PgDn four times: 29, 52, 75, then the last page's first line 93.
    const Screen& screen = view(100, repeat(pc::WORD_DOWN, 5) + repeat(pc::WORD_PAGE_DOWN, 4));
    // A fourth full step from 75 would give 98, which is still a line of the file, but PgDn goes
    // no further than the last page's start.
    EXPECT_EQ(shown_top_line(screen), 93);
    ViewerRun earlier;
    earlier.write_file("t.txt", numbered_lines(100));
    ASSERT_TRUE(
        earlier.run_steps({(earlier.folder() / "t.txt").string()},
                          repeat(pc::WORD_DOWN, 5) + repeat(pc::WORD_PAGE_DOWN, 2) + repeat(letter('q'), 1)));
    EXPECT_EQ(shown_top_line(earlier.last_screen()), 52);  // exactly 23 lines a step
}

TEST_F(Navigation, PageUpOnPageZeroGoesToTheFirstLine) {
    const Screen& screen = view(100, repeat(pc::WORD_DOWN, 7) + repeat(pc::WORD_PAGE_UP, 1));
    EXPECT_EQ(shown_top_line(screen), 1);
    EXPECT_EQ(screen.text(1, 0, 8), " line 1 ");
}

TEST_F(Navigation, PageUpKeepsThePlaceInThePage) {
    const Screen& screen = view(100, repeat(pc::WORD_DOWN, 30) + repeat(pc::WORD_PAGE_UP, 1));
    EXPECT_EQ(shown_top_line(screen), 8);
}

TEST_F(Navigation, EndKeepsTheSidewaysPositionAndHomeResetsIt) {
    const Screen& screen = view(100, repeat(pc::WORD_RIGHT, 1) + repeat(pc::WORD_END, 1));
    EXPECT_EQ(shown_top_line(screen), 93);
    EXPECT_EQ(screen.text(1), std::string(80, ' '));  // "line 93" lies left of column 10
    ViewerRun home;
    home.write_file("t.txt", numbered_lines(100));
    ASSERT_TRUE(home.run_steps({(home.folder() / "t.txt").string()},
                               repeat(pc::WORD_RIGHT, 1) + repeat(pc::WORD_END, 1) +
                                   repeat(pc::WORD_HOME, 1) + repeat(letter('q'), 1)));
    // Seeing the line from its first character shows that the sideways shift is gone too, not just
    // that the top line is back at 1.
    EXPECT_EQ(home.last_screen().text(1, 0, 8), " line 1 ");
    EXPECT_EQ(shown_top_line(home.last_screen()), 1);
}

TEST_F(Navigation, ThirtyRightsThenThirtyLeftsReturnToColumnOne) {
    ViewerRun run;
    std::string wide;
    for (int i = 0; i < 40; ++i) {
        // Adding 1000000 and dropping the leading 1 pads the number to six digits, so each block
        // names the column it starts at: i = 30 gives <000300>.
        wide += "<" + std::to_string(i * 10 + 1000000).substr(1) + ">  ";  // 10 columns each
    }
    run.write_file("w.txt", wide + "\r\n");
    ASSERT_TRUE(
        run.run_steps({(run.folder() / "w.txt").string()},
                      repeat(pc::WORD_RIGHT, 30) + repeat(pc::WORD_LEFT, 30) + repeat(letter('q'), 1)));
    const auto& screens = run.screens();
    const Screen& first = screens.front();
    // The first screen is taken before any key, so index 30 is the view after the thirtieth Right.
    const Screen& after_rights = screens[30];
    // Thirty steps of 10 columns bring column 300 to the left edge. The line is 400 columns long,
    // so there is still text across the whole row.
    EXPECT_EQ(after_rights.text(1, 1, 10), "<000300>  ");
    EXPECT_EQ(run.last_screen().text(1), first.text(1));
    // The legend still shows from its first character after Right.
    EXPECT_EQ(after_rights.text(24, 0, 6), std::string(" <\x18\x19\x1a\x1b"));
}

TEST_F(Navigation, ColumnOneRestoresTheLeftEdge) {
    // Three Rights shift the view by 30 columns, past the end of these short lines, so the text
    // can only be seen again if the key undoes the whole shift.
    const Screen& screen = view(5, repeat(pc::WORD_RIGHT, 3) + repeat(letter('<'), 1));
    EXPECT_EQ(screen.text(1, 0, 8), " line 1 ");
}

TEST_F(Navigation, KeysNoRowHoldsChangeNothing) {
    // The high byte of a keystroke word is the scan code, so adding 0x0500 to F3 gives the
    // function key five further on, F8.
    const Screen& screen = view(50, {marked(letter('z')), marked(letter('Z')), marked(pc::WORD_F3 + 0x0500)});
    EXPECT_TRUE(mark_survived(screen));
    EXPECT_EQ(shown_top_line(screen), 1);
}

TEST_F(Navigation, CapitalQAndEscapeQuitToo) {
    for (std::uint16_t quit : {letter('Q'), pc::WORD_ESCAPE}) {
        ViewerRun run;
        run.write_file("t.txt", numbered_lines(3));
        // The script holds nothing but the key under test, with no q after it, so that key alone
        // has to end the run.
        EXPECT_TRUE(run.run({(run.folder() / "t.txt").string()}, std::vector<std::uint16_t>{quit}));
        EXPECT_EQ(run.exit_code(), 0);
    }
}

}  // namespace
}  // namespace viewer_test
