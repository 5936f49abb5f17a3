// The title line's numbers, the frame's texts and what the first screen shows.
#include <cstring>

#include <gtest/gtest.h>

#include "viewer/core/screen_frame.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

std::string line_field(const Screen& screen) {
    return screen.text(0, viewer::TITLE_NUMBER_COLUMN, viewer::TITLE_NUMBER_WIDTH);
}
// The percent sign stands just right of this field and is not part of the result.
std::string percent_field(const Screen& screen) {
    return screen.text(0, viewer::TITLE_PERCENT_COLUMN, viewer::TITLE_PERCENT_WIDTH);
}

TEST(Title, ReadsLineOneAndAHundredPercentForAnEmptyFile) {
    ViewerRun run;
    run.write_file("empty.txt", "");
    ASSERT_TRUE(run.run({(run.folder() / "empty.txt").string()}, {letter('q')}));
    EXPECT_EQ(line_field(run.last_screen()), "     1");
    EXPECT_EQ(percent_field(run.last_screen()), " 100");
    EXPECT_EQ(run.exit_code(), 0);
}

// Both strings are compared whole, so they are padded to the widths of their title fields, six and
// four characters.
struct PercentCase {
    int lines;
    int downs;  // Down presses before the screen is read
    const char* line;
    const char* percent;
};

TEST(Title, ShowsTheShareOfLinesAtOrAboveTheBottomRow) {
    const PercentCase cases[] = {
        {100, 0, "     1", "  23"},  {100, 76, "    77", "  99"}, {100, 77, "    78", " 100"},
        {100, 78, "    79", " 100"},  // the bottom row one past the last line
        {100, 90, "    91", " 100"}, {46, 0, "     1", "  50"},   {10, 5, "     6", " 100"},
    };
    for (const PercentCase& c : cases) {
        ViewerRun run;
        run.write_file("t.txt", numbered_lines(c.lines));
        // Parentheses select the constructor taking a count and a value; braces would mean a list
        // of two keys.
        std::vector<std::uint16_t> keys(static_cast<std::size_t>(c.downs), pc::WORD_DOWN);
        keys.push_back(letter('q'));
        ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, keys));
        EXPECT_EQ(line_field(run.last_screen()), c.line) << c.lines << " lines, " << c.downs << " downs";
        EXPECT_EQ(percent_field(run.last_screen()), c.percent)
            << c.lines << " lines, " << c.downs << " downs";
    }
}

TEST(Title, NamesTheFileInCapitalsAndFramesItWithDiamonds) {
    ViewerRun run;
    run.write_file("notes.txt", "hello\r\n");
    ASSERT_TRUE(run.run({(run.folder() / "notes.txt").string()}, {letter('q')}));
    const Screen& screen = run.last_screen();
    // The file on disk is notes.txt; only the expected text is in capitals. The loop below raises
    // the folder part too, because the title shows the whole path in capitals.
    std::string expected_name = (run.folder() / "NOTES.TXT").string();
    for (char& c : expected_name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    EXPECT_EQ(screen.text(0, 0, viewer::TITLE_NUMBER_COLUMN), std::string(" Tintaray \x04 "));
    EXPECT_EQ(screen.text(0, viewer::TITLE_NUMBER_COLUMN + viewer::TITLE_NUMBER_WIDTH, 2),
              std::string(" \x04"));
    EXPECT_EQ(screen.text(0, viewer::TITLE_PERCENT_COLUMN + viewer::TITLE_PERCENT_WIDTH, 4),
              std::string("% \x04 "));
    // The name field runs from column 28 to 79, 52 cells. The resize pads a short path with blanks
    // and cuts a long one, so the test holds wherever the run's folder lies.
    expected_name.resize(52, ' ');
    EXPECT_EQ(screen.text(0, viewer::TITLE_FILE_NAME_COLUMN, 52), expected_name);
    for (int column = 0; column < 80; ++column) {
        EXPECT_EQ(screen.attr(0, column), run.block.message_attr) << column;
    }
}

TEST(Title, CutsALongFileNameAtColumnSeventyNine) {
    ViewerRun run;
    // The name alone has 60 characters, more than the 52 cells, so the path is cut whatever the
    // length of the folder.
    std::string name(56, 'n');
    name += ".txt";
    run.write_file(name, "x\r\n");
    ASSERT_TRUE(run.run({(run.folder() / name).string()}, {letter('q')}));
    std::string shown = (run.folder() / name).string();
    for (char& c : shown) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    EXPECT_EQ(run.last_screen().text(0, viewer::TITLE_FILE_NAME_COLUMN, 52), shown.substr(0, 52));
    EXPECT_EQ(run.last_screen().text(1, 0, 3), " x ");
}

TEST(Frame, ShowsTheKeyLegendOnTheMessageLine) {
    ViewerRun run;
    run.write_file("a.txt", "x\r\n");
    ASSERT_TRUE(run.run({(run.folder() / "a.txt").string()}, {letter('q')}));
    // A hex escape takes in all hex digits that follow it, so a blank, a letter outside a to f or
    // a bracket must come after each code here.
    const std::string legend =
        " <\x18\x19\x1a\x1b Page\x18\x19 Home End F(ind) N(ext) P(rev) H(ues\x13)   "
        "B(ookmark) Q(uit) ?=Help";
    ASSERT_EQ(legend.size(), 78u);
    EXPECT_EQ(run.last_screen().text(24, 0, 78), legend);
    EXPECT_EQ(run.last_screen().text(24, 78, 2), "  ");
    EXPECT_EQ(run.last_screen().attr(24, 79), run.block.message_attr);
}

TEST(Frame, ShowsTheHuesOffIndicatorWhenStartedWithHuesOff) {
    ViewerRun run;
    run.block.hue_state = 0;
    run.write_file("a.txt", "x\r\n");
    ASSERT_TRUE(run.run({(run.folder() / "a.txt").string()}, {letter('q')}));
    // Column 49 is the cell where the legend otherwise shows \x13, between "H(ues" and the closing
    // bracket.
    EXPECT_EQ(run.last_screen().text(24, 49, 1), "!");
}

TEST(Frame, DrawsTheFirstPageFromStartColumnInTheTextAttribute) {
    ViewerRun run;
    // Thirty lines are more than the 23 text rows, so no row checked below is blank for want of
    // text.
    run.write_file("t.txt", numbered_lines(30));
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('q')}));
    const Screen& screen = run.last_screen();
    for (int row = 1; row <= 23; ++row) {
        // The leading blank is screen column 0; the line's first character stands in column 1.
        std::string expected = " line " + std::to_string(row);
        expected.resize(80, ' ');
        EXPECT_EQ(screen.text(row), expected) << row;
        EXPECT_EQ(screen.attr(row, 0), run.block.text_attr);
        EXPECT_EQ(screen.attr(row, 79), run.block.text_attr);
    }
}

TEST(Title, FiveDigitLineNumbersFillColumnsThirteenToSeventeen) {
    // 40,022 lines: the last page begins at line 40,021.
    ViewerRun run;
    std::string text;
    for (int i = 0; i < 40022; ++i)
        text += "x\r\n";
    run.write_file("t.txt", text);
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {pc::WORD_END, letter('q')}));
    // Pages of 23 lines put 40,020 lines on 1,740 full pages, so the last one starts at 40,021.
    // Reading begins one column before the field: two blanks, five digits, a blank and the
    // diamond.
    EXPECT_EQ(run.last_screen().text(0, viewer::TITLE_NUMBER_COLUMN - 1, 9), std::string("  40021 \x04"));
    EXPECT_EQ(run.last_screen().text(0, viewer::TITLE_PERCENT_COLUMN, 5), " 100%");
}

TEST(Title, ShowsLineNumbersWiderThanSixColumnsWhole) {
    // 1,000,050 short lines: End reaches a line number of seven digits.
    ViewerRun run;
    std::string text;
    // The text takes 2,000,100 bytes, two a line, so the string does not have to grow while it is
    // filled.
    text.reserve(2100000);
    for (int i = 0; i < 1000050; ++i) {
        text += "x\n";
    }
    run.write_file("big.txt", text);
    ASSERT_TRUE(run.run({(run.folder() / "big.txt").string()}, {pc::WORD_END, letter('q')}));
    const Screen& screen = run.last_screen();
    // The last page starts at line 1,000,041 (1,000,050 lines, 23 a page).
    EXPECT_EQ(screen.text(0, viewer::TITLE_NUMBER_COLUMN, 7), "1000041");
    // The seventh digit pushes the rest of the title one column to the right, hence the + 1 here
    // and in the two checks below.
    EXPECT_EQ(screen.text(0, viewer::TITLE_NUMBER_COLUMN + viewer::TITLE_NUMBER_WIDTH + 1, 2),
              std::string(" \x04"));
    EXPECT_EQ(screen.text(0, viewer::TITLE_PERCENT_COLUMN + 1, viewer::TITLE_PERCENT_WIDTH), " 100");
    EXPECT_EQ(screen.text(0, viewer::TITLE_PERCENT_COLUMN + viewer::TITLE_PERCENT_WIDTH + 1, 4),
              std::string("% \x04 "));
}

}  // namespace
}  // namespace viewer_test

namespace viewer_test {
namespace {

// pad_text: blanks up to the width; a zero byte behind them only with end
// flag 0; a text already as long is neither cut nor re-ended.
TEST(PadText, FillsToTheWidthAndEndsOnlyWhenAsked) {
    struct PadCase {
        const char* text;
        unsigned width;
        std::uint8_t end_flag;
        std::string expected;  // the 12 buffer bytes afterwards
    };
    // In "ab" with flag 1 the blanks overwrite the text's own zero and none is put back, so '#'
    // follows directly. "abcde" already fills its width and keeps its zero even with flag 1. The
    // explicit length 12 keeps the zero bytes inside the expected strings.
    const PadCase cases[] = {
        {"ab", 5, 0, std::string("ab   \0######", 12)},     {"ab", 5, 1, std::string("ab   #######", 12)},
        {"abcdef", 5, 0, std::string("abcdef\0#####", 12)}, {"abcde", 5, 1, std::string("abcde\0######", 12)},
        {"", 3, 0, std::string("   \0########", 12)},
    };
    for (const PadCase& c : cases) {
        std::uint8_t buffer[12];
        // The '#' filling makes a byte written too far, or a missing end, show up in the
        // comparison.
        std::memset(buffer, '#', sizeof buffer);
        // The + 1 copies the ending zero as well; pad_text is passed no length, only the width to
        // reach.
        std::memcpy(buffer, c.text, std::strlen(c.text) + 1);
        viewer::pad_text(buffer, c.width, c.end_flag);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), sizeof buffer), c.expected)
            << c.text << " " << c.width << " " << int{c.end_flag};
    }
}

}  // namespace
}  // namespace viewer_test
