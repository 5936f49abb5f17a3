// The viewer on a screen of a terminal's size: 24 rows, wider than 80
// columns, taller than 50 rows, and one that changes size while a file is
// shown. The frame keeps its layout, padded to the width; text rows use the
// whole width; R, the help page and a resize lay the screen out again.
#include <gtest/gtest.h>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

constexpr std::uint8_t TEXT = 0xF0, MESSAGE = 0x3F, FIND = 0x0B;

// A terminal's screen: a VGA as wide and as tall as the terminal, found in
// its tall mode.
pc::MachineConfig terminal_screen(int columns, int rows) {
    pc::MachineConfig config;
    config.screen_columns = static_cast<std::uint8_t>(columns);
    config.tall_rows = static_cast<std::uint8_t>(rows);
    config.initial_rows = static_cast<std::uint8_t>(rows);
    return config;
}

// Lines of 150 characters: "line N " and then letters, so that every
// column tells which character of the line it shows.
std::string long_lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        std::string line = "line " + std::to_string(n) + " ";
        while (line.size() < 150)
            line += static_cast<char>('a' + line.size() % 26);
        text += line + "\r\n";
    }
    return text;
}

std::string line_text(int n) { return long_lines(n).substr(long_lines(n - 1).size(), 150); }

// The screen without the file name, whose folder differs from run to run.
std::vector<std::string> without_file_name(const Screen& screen) {
    std::vector<std::string> rows = screen.characters;
    rows[0].replace(28, 52, 52, ' ');
    return rows;
}

struct Shown {
    Screen first;
    Screen reference;  // the same file on the PC's own 80 by 25 screen
};

Shown first_screens(const pc::MachineConfig& config, const std::string& text) {
    Shown shown;
    for (int pass = 0; pass < 2; ++pass) {
        ViewerRun run;
        if (pass == 0)
            run.config = config;
        auto file = run.write_file("t.txt", text);
        EXPECT_TRUE(run.run({file.string()}, {letter('q')}));
        (pass == 0 ? shown.first : shown.reference) = run.screens().at(0);
    }
    return shown;
}

// Every cell of the first screen: the frame lines as on 80 by 25, padded to
// the width in the message colours; each text row the line from start
// column 1 as far as the width reaches; blank text rows below the file.
void expect_first_screen(const Shown& shown, int columns, int rows, int lines) {
    const Screen& s = shown.first;
    ASSERT_EQ(static_cast<int>(s.characters.size()), rows);
    const int message_row = rows - 1;
    for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(static_cast<int>(s.characters[r].size()), columns) << "row " << r;
        for (int c = 0; c < columns; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
            char want;
            std::uint8_t attr;
            if (r == 0 || r == message_row) {
                const int reference_row = r == 0 ? 0 : 24;
                want = c < 80 ? shown.reference.text(reference_row)[c] : ' ';
                attr = MESSAGE;
                if (r == 0 && ((c >= 20 && c <= 23) || (c >= 28 && c < 80)))
                    continue;  // the percentage counts the rows shown; the folder differs
            } else {
                const std::string line = r <= lines ? line_text(r) : "";
                want = c >= 1 && c - 1 < static_cast<int>(line.size()) ? line[c - 1] : ' ';
                attr = TEXT;
            }
            ASSERT_EQ(s.characters[r][c], want);
            ASSERT_EQ(s.attr(r, c), attr);
        }
    }
}

TEST(TerminalScreen, TwentyFourRowsShowTitleTwentyTwoTextRowsAndTheMessageLine) {
    const Shown shown = first_screens(terminal_screen(80, 24), long_lines(100));
    expect_first_screen(shown, 80, 24, 22);
    EXPECT_EQ(shown.first.text(0, 20, 5), "  22%");
}

TEST(TerminalScreen, AWideTallScreenShowsMoreOfEachLineAndMoreLines) {
    const Shown shown = first_screens(terminal_screen(132, 60), long_lines(40));
    expect_first_screen(shown, 132, 60, 40);
    EXPECT_EQ(shown.first.text(0, 20, 5), " 100%");
}

// On exactly 80 by 43 and 80 by 50 the screen is the EGA's and the VGA's own.
TEST(TerminalScreen, FortyThreeAndFiftyRowsAreTheTallModesOfThePc) {
    for (int rows : {43, 50}) {
        ViewerRun terminal, pc;
        terminal.config = terminal_screen(80, rows);
        pc.config.adapter = rows == 43 ? pc::Adapter::EGA : pc::Adapter::VGA;
        pc.config.initial_rows = static_cast<std::uint8_t>(rows);
        const std::vector<std::uint16_t> keys = {pc::WORD_PAGE_DOWN, letter('r'), letter('?'),
                                                 letter('x'),        letter('r'), letter('q')};
        for (ViewerRun* run : {&terminal, &pc}) {
            auto file = run->write_file("t.txt", long_lines(300));
            ASSERT_TRUE(run->run({file.string()}, keys));
        }
        ASSERT_EQ(terminal.waits(), pc.waits());
        for (int i = 0; i < terminal.waits(); ++i) {
            EXPECT_EQ(without_file_name(terminal.screens()[i]), without_file_name(pc.screens()[i]))
                << rows << " wait " << i;
            EXPECT_EQ(terminal.screens()[i].attributes, pc.screens()[i].attributes) << rows << " wait " << i;
        }
    }
}

// R goes between 25 rows and the whole height (24 and 24 on a 24-row
// terminal); standard_video_mode 1 starts in 25 rows all the same.
TEST(TerminalScreen, RSwitchesBetweenTwentyFiveRowsAndTheWholeHeight) {
    struct Case {
        int columns, rows;
        std::uint8_t standard_video_mode;
        std::vector<int> heights;  // at start, after R, after R again
    };
    const Case cases[] = {{120, 40, 0, {40, 25, 40}}, {80, 24, 0, {24, 24, 24}}, {200, 60, 1, {25, 60, 25}}};
    for (const Case& c : cases) {
        ViewerRun run;
        run.config = terminal_screen(c.columns, c.rows);
        run.block.standard_video_mode = c.standard_video_mode;
        auto file = run.write_file("t.txt", long_lines(300));
        ASSERT_TRUE(run.run({file.string()}, {letter('r'), letter('r'), letter('q')}));
        for (int i = 0; i < 3; ++i) {
            const Screen& s = run.screens()[i];
            ASSERT_EQ(static_cast<int>(s.characters.size()), c.heights[i]) << c.rows << " rows, wait " << i;
            EXPECT_EQ(static_cast<int>(s.characters[0].size()), c.columns);
            EXPECT_EQ(s.text(c.heights[i] - 1, 0, 3), " <\x18");  // the legend on the last row
            EXPECT_EQ(s.text(c.heights[i] - 2, 1, 5 + std::to_string(c.heights[i] - 2).size()),
                      "line " + std::to_string(c.heights[i] - 2));
        }
    }
}

// The help page keeps its 25-row layout at the top left and the screen comes
// back whole.
TEST(TerminalScreen, HelpAndBackOnAWideScreen) {
    ViewerRun run;
    run.config = terminal_screen(132, 60);
    auto file = run.write_file("t.txt", long_lines(300));
    ASSERT_TRUE(run.run({file.string()}, {letter('?'), letter('x'), letter('q')}));
    const Screen& help = run.screens()[1];
    ASSERT_EQ(help.characters.size(), 25u);
    EXPECT_EQ(help.text(0, 29, 20), "TINTARAY version 2.0");
    EXPECT_EQ(help.attr(0, 131), MESSAGE);
    EXPECT_EQ(help.text(6, 3, 8), "F - Find");
    EXPECT_EQ(run.screens()[2].characters, run.screens()[0].characters);
}

// A find whose hit lies past column 80 shows it highlighted across the width.
TEST(TerminalScreen, AFindHitPastColumnEightyIsHighlightedAcrossTheWidth) {
    ViewerRun run;
    run.config = terminal_screen(132, 60);
    std::string text = long_lines(200);
    text += std::string(100, '.') + "needle\r\n";
    auto file = run.write_file("t.txt", text);
    std::vector<std::uint16_t> keys = {letter('f')};
    for (char c : std::string("needle"))
        keys.push_back(letter(c));
    keys.push_back(0x1C0D);
    keys.push_back(letter('q'));
    ASSERT_TRUE(run.run({file.string()}, keys));
    const Screen& s = run.last_screen();
    int row = 1;
    while (row < 59 && s.attr(row, 131) != FIND)
        ++row;
    EXPECT_EQ(s.text(row, 101, 6), "needle");
    EXPECT_EQ(s.attr(row, 101), FIND);
    EXPECT_EQ(s.attr(row, 50), FIND);
    EXPECT_EQ(s.attr(row + 1, 131), TEXT);
}

// A resize in the middle of a file: the page index is built for the new
// rows, the top line and the sideways position stay, the bookmark goes.
TEST(TerminalScreen, AResizeKeepsTheTopLineAndLaysTheScreenOutAgain) {
    ViewerRun run;
    run.config = terminal_screen(80, 25);
    auto file = run.write_file("t.txt", long_lines(300));
    auto grow = [](pc::PcModel& m) { m.resize_display(120, 40); };
    auto shrink = [](pc::PcModel& m) { m.resize_display(90, 24); };
    ASSERT_TRUE(run.run_steps(
        {file.string()}, {ScriptStep{pc::WORD_PAGE_DOWN, nullptr}, ScriptStep{pc::WORD_DOWN, nullptr},
                          ScriptStep{pc::WORD_RIGHT, nullptr}, ScriptStep{letter('b'), nullptr},
                          ScriptStep{pc::WORD_SCREEN_CHANGED, grow}, ScriptStep{pc::WORD_PAGE_DOWN, nullptr},
                          ScriptStep{pc::WORD_SCREEN_CHANGED, shrink}, ScriptStep{letter('q'), nullptr}}));
    const Screen& before = run.screens()[4];
    EXPECT_NE(before.text(24).find("JW"), std::string::npos);
    const Screen& grown = run.screens()[5];
    ASSERT_EQ(grown.characters.size(), 40u);
    ASSERT_EQ(grown.characters[0].size(), 120u);
    EXPECT_EQ(shown_top_line(grown), 25);
    EXPECT_EQ(grown.text(1, 1, 10), line_text(25).substr(10, 10));  // still ten columns right
    EXPECT_EQ(grown.text(38, 1, 10), line_text(62).substr(10, 10));
    EXPECT_EQ(grown.text(39).find("JW"), std::string::npos);  // the bookmark named old pages
    EXPECT_EQ(shown_top_line(run.screens()[6]), 25 + 38);
    const Screen& shrunk = run.screens()[7];
    ASSERT_EQ(shrunk.characters.size(), 24u);
    EXPECT_EQ(shown_top_line(shrunk), 63);
    EXPECT_EQ(shrunk.text(23, 0, 3), " <\x18");
}

}  // namespace
}  // namespace viewer_test
