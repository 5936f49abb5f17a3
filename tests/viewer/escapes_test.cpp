// A text that carries its own looks, through a running viewer: colours and
// overstrike drawn cell by cell, the visible text found, moved over and
// printed; and a text whose escapes are no looks left as it was.
#include "commands_fixture.h"

namespace commands_test {
namespace {

class Escapes : public CommandsTest {
  protected:
    void find(const std::string& text) {
        keys_.text("f" + text);
        press({pc::WORD_ENTER});
    }
};

// Bold and underline of the text colour 1Eh (yellow on blue).
constexpr std::uint8_t BOLD_ATTR = 0x1E;
constexpr std::uint8_t UNDERLINED_ATTR = 0x1B;

const std::string MAN_PAGE =
    "N\bNA\bAM\bME\bE\r\n"
    "       _\bl_\bs - list directory contents\r\n" +
    numbered_lines(60, 2) + "S\bSE\bEE\bE A\bAL\bLS\bSO\bO\r\n";

TEST_F(Escapes, OverstrikeShowsEachCharacterOnceBoldOrUnderlined) {
    start(MAN_PAGE);
    EXPECT_EQ(row_trimmed(1), "NAME");
    EXPECT_EQ(row_trimmed(2), "       ls - list directory contents");
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(attr(1, column), BOLD_ATTR) << column;
    }
    EXPECT_EQ(attr(2, 7), UNDERLINED_ATTR);
    EXPECT_EQ(attr(2, 8), UNDERLINED_ATTR);
    EXPECT_EQ(attr(2, 9), TEXT_ATTR);
}

TEST_F(Escapes, FFindsTheTextAsItIsSeenAndHighlightsItsLine) {
    start(MAN_PAGE);
    find("see also");
    ASSERT_TRUE(viewer().commands.find_highlight == 1);
    EXPECT_EQ(viewer().commands.find_hit_line, 62u);
    const int row = static_cast<int>(viewer().commands.find_hit_line - top_line()) + 1;
    EXPECT_EQ(row_trimmed(row), "SEE ALSO");
    EXPECT_EQ(attr(row, 0), FIND_ATTR);
    EXPECT_EQ(attr(row, 79), FIND_ATTR);
    // From the top again, the heading.
    find("name");
    EXPECT_EQ(viewer().commands.find_hit_line, 0u);
}

TEST_F(Escapes, SgrColoursTakeNoColumnsAndColourTheirText) {
    start("\x1b[31mred\x1b[m plain \x1b[42mgreen\x1b[0m\r\n\x1b[1;33mcommit\x1b[m 1234\r\nafter\r\n");
    EXPECT_EQ(row_trimmed(1), "red plain green");
    EXPECT_EQ(attr(1, 0), 0x14);  // red on the text's blue
    EXPECT_EQ(attr(1, 4), TEXT_ATTR);
    EXPECT_EQ(attr(1, 10), 0x2E);  // the text's yellow on green
    EXPECT_EQ(attr(1, 15), TEXT_ATTR);
    EXPECT_EQ(row_trimmed(2), "commit 1234");
    EXPECT_EQ(attr(2, 0), 0x1E);
    EXPECT_EQ(row_trimmed(3), "after");
    EXPECT_EQ(attr(3, 0), TEXT_ATTR);
}

TEST_F(Escapes, LeftAndRightMoveOverVisibleColumns) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string coloured;
    for (char c : letters) {
        coloured += "\x1b[3" + std::to_string(c % 8) + "m" + c;
    }
    start(coloured + "\r\n" + letters + "\r\n");
    press({pc::WORD_RIGHT});
    ASSERT_GT(viewer().view.horizontal_offset, 0u);
    EXPECT_EQ(row_trimmed(1), letters.substr(viewer().view.horizontal_offset));
    EXPECT_EQ(row_trimmed(1), row_trimmed(2));
    press({pc::WORD_LEFT});
    EXPECT_EQ(row_trimmed(1), letters);
}

TEST_F(Escapes, PrintingSendsTheVisibleText) {
    start("N\bNA\bAM\bME\bE\r\n\x1b[32mgreen\x1b[0m text\r\n");
    press({pc::WORD_ALT_P});
    EXPECT_EQ(printed(), "NAME\r\ngreen text\r\n");
}

TEST_F(Escapes, AnAnsiArtFileShowsItsColoursAndItsBoxesInThePcsCharacters) {
    // Code page 437 box drawing in bright green on red, and a forward move
    // of five columns before a red X.
    start("\x1b[1;32;41m\xC9\xCD\xCD\xBB\x1b[0m\r\n\x1b[5C\x1b[31mX\x1b[0m\r\n");
    EXPECT_EQ(row_trimmed(1), "\xC9\xCD\xCD\xBB");
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(attr(1, column), 0x4A) << column;
    }
    EXPECT_EQ(attr(1, 4), TEXT_ATTR);
    EXPECT_EQ(row_trimmed(2), "     X");
    EXPECT_EQ(attr(2, 5), 0x14);
}

TEST_F(Escapes, ATextWhoseEscapesAreNoLooksShowsThemAsGlyphs) {
    // No SGR sequence and no overstrike: the escapes stay the PC's glyphs,
    // as in a text the viewer was always shown.
    start("\x1b[2J clear\r\na\bb\r\n");
    EXPECT_EQ(row_trimmed(1), "\x1b[2J clear");
    EXPECT_EQ(row_trimmed(2), "a\bb");
}

}  // namespace
}  // namespace commands_test
