/*
 * Checks what ScreenPainter sends by feeding its bytes to a model terminal and comparing the cells
 * shown with the image painted. A typical test builds a ScreenImage, paints it into a string,
 * feeds that to a vt::Screen and calls expect_shows, which works out the colours itself. The
 * painter sends only what differs from its last frame, so a painter and its terminal must go
 * through the same frames in the same order. Several tests also fix exact bytes, sizes or counts
 * of scrolls and erases, so that a correct but wasteful frame fails too.
 */
#include "host/terminal/screen_painter.h"

#include "host/terminal/cp437.h"
#include "vt_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using host::ScreenImage;
using host::TerminalSize;

// The SGR colours the terminal must show for a PC attribute with blinking off.
int expected_fg(std::uint8_t a) {
    // PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so 1 and 4 change places,
    // as do 3 and 6. Attribute 0x1E has foreground 14: 90 + ansi[6] gives 93, bright yellow.
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = a & 0x0F;
    return (fg < 8 ? 30 : 90) + ansi[fg & 7];
}
int expected_bg(std::uint8_t a) {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // All four upper bits count as colour here, which holds only while blinking is off. 0xF0 gives
    // 15, so 100 + ansi[7] = 107; with blinking on, bit 7 would not be part of the colour.
    const int bg = a >> 4;
    return (bg < 8 ? 40 : 100) + ansi[bg & 7];
}

// A cell holding a code page 437 character, as the capture makes it.
host::ScreenCell pc_cell(std::uint8_t character, std::uint8_t attribute) {
    return host::ScreenCell{host::CP437_TO_UNICODE[character], attribute};
}

ScreenImage blank_image(int rows, std::uint8_t attribute = 0x1F, int columns = 80) {
    ScreenImage image(rows, columns, pc_cell(0x20, attribute));
    // With the cursor hidden, tests that compare exact bytes get no cursor sequences mixed into
    // the cells' output. Tests about the cursor turn it on themselves.
    image.cursor.visible = false;
    return image;
}

void put_text(ScreenImage& image, int row, int column, const std::string& text, std::uint8_t attribute) {
    // Each byte is one code page 437 character in one column, so UTF-8 text would come out as
    // several cells. Nothing wraps or clips: the caller keeps the text inside the row.
    for (std::size_t i = 0; i < text.size(); ++i)
        image.at(row, column + static_cast<int>(i)) = pc_cell(static_cast<std::uint8_t>(text[i]), attribute);
}

// Every model cell inside the terminal shows its glyph in its colours.
void expect_shows(const vt::Screen& term, const ScreenImage& image, int term_rows, int first_row = 0) {
    // Terminal row r is compared with model row r + first_row, so a clipped model can be checked
    // from the row where its view starts. Rows are limited to the terminal but columns are not:
    // the terminal must be at least as wide as the image.
    for (int r = 0; r < term_rows && r + first_row < image.rows; ++r) {
        for (int c = 0; c < image.columns; ++c) {
            const host::ScreenCell& cell = image.at(r + first_row, c);
            const vt::Cell& shown = term.at(r, c);
            // A failing ASSERT leaves only this helper, so the first wrong cell is reported
            // instead of thousands, and the calling test goes on with its next statement.
            ASSERT_EQ(shown.glyph, cell.glyph) << "row " << r << " column " << c;
            ASSERT_EQ(shown.fg, expected_fg(cell.attribute)) << "row " << r << " column " << c;
            ASSERT_EQ(shown.bg, expected_bg(cell.attribute)) << "row " << r << " column " << c;
        }
    }
    // The message after the << is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(term.unknown().empty()) << term.unknown().front();
    EXPECT_EQ(term.writes_past_edge(), 0);
}

TEST(ScreenPainter, AttributesMapPcColoursToAnsi) {
    struct Row {
        std::uint8_t attribute;
        const char* sgr;
    };
    const Row rows[] = {
        {0x07, "37;40"}, {0x1F, "97;44"}, {0xF0, "30;107"}, {0x4E, "93;41"}, {0x20, "30;42"}, {0x30, "30;46"},
        {0x50, "30;45"}, {0x60, "30;43"}, {0x8C, "91;100"}, {0x71, "34;47"}, {0x03, "36;40"}, {0x0D, "95;40"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(host::sgr_of_attribute(row.attribute, false), row.sgr) << int(row.attribute);
    // With blinking on, bit 7 means blink and the background keeps three bits: 0x9F is background
    // 1 (44) plus 5 for blink. Without that bit, 25 turns blinking off explicitly.
    EXPECT_EQ(host::sgr_of_attribute(0x9F, true), "97;44;5");
    EXPECT_EQ(host::sgr_of_attribute(0x1F, true), "97;44;25");
}

TEST(ScreenPainter, FirstFrameDrawsEveryCellWithGlyphsAndColours) {
    ScreenImage image = blank_image(25, 0xF0);
    put_text(image, 0, 0, " Tintaray  Line 1", 0x1E);
    // Characters 0 to 79 include the codes below 0x20, which must arrive as their code page 437
    // glyphs and not as raw control bytes that would move the cursor.
    for (int c = 0; c < 256 && c < 80; ++c)
        image.at(3, c) = pc_cell(static_cast<std::uint8_t>(c), 0x07);
    // Eighty columns take the characters from 0xB0 to exactly 0xFF without wrapping round, each
    // with an attribute of its own from 0x00 to 0x4F, so the colour changes at every cell.
    for (int c = 0; c < 80; ++c)
        image.at(4, c) = pc_cell(static_cast<std::uint8_t>(0xB0 + c), static_cast<std::uint8_t>(c));
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    vt::Screen term(25, 80);
    term.feed(out);
    expect_shows(term, image, 25);
    EXPECT_FALSE(term.cursor_visible());
}

TEST(ScreenPainter, UnchangedFrameSendsNothingAndOneChangeSendsOneCell) {
    ScreenImage image = blank_image(25);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    vt::Screen term(25, 80);
    term.feed(out);

    out.clear();
    // Painting the same image again must give no bytes at all, not even a cursor or colour
    // sequence.
    painter.paint(image, {25, 80}, out);
    EXPECT_EQ(out, "");

    image.at(10, 40) = pc_cell('X', 0x4E);
    out.clear();
    painter.paint(image, {25, 80}, out);
    // Terminal positions count from 1, so model row 10, column 40 becomes 11;41. The colours are
    // those of 0x4E, and nothing follows the character.
    EXPECT_EQ(out, "\x1b[11;41H\x1b[93;41mX");
    term.feed(out);
    expect_shows(term, image, 25);
}

TEST(ScreenPainter, ContiguousCellsNeedNoMoveAndOneSgrPerAttributeChange) {
    ScreenImage image = blank_image(25, 0x07);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    // The two texts touch: abc fills columns 10 to 12 and de starts at 13, where writing c has
    // already left the cursor. A second move sequence would therefore be wasted.
    put_text(image, 5, 10, "abc", 0x1F);
    put_text(image, 5, 13, "de", 0x2F);
    out.clear();
    painter.paint(image, {25, 80}, out);
    EXPECT_EQ(out, "\x1b[6;11H\x1b[97;44mabc\x1b[42mde");  // only the background changes
}

TEST(ScreenPainter, CursorShownPlacedAndShaped) {
    ScreenImage image = blank_image(25);
    image.cursor.visible = true;
    image.cursor.row = 24;
    image.cursor.column = 7;
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    vt::Screen term(25, 80);
    term.feed(out);
    EXPECT_TRUE(term.cursor_visible());
    EXPECT_EQ(term.cursor_row(), 24);
    EXPECT_EQ(term.cursor_column(), 7);
    EXPECT_EQ(term.cursor_shape(), 3);

    // Only the cursor differs from the frame before, so this shows that a change of shape or
    // position is sent even when no cell has changed.
    image.cursor.tall = true;  // the insert state
    image.cursor.column = 8;
    out.clear();
    painter.paint(image, {25, 80}, out);
    term.feed(out);
    EXPECT_EQ(term.cursor_shape(), 1);
    EXPECT_EQ(term.cursor_column(), 8);

    image.cursor.visible = false;
    out.clear();
    painter.paint(image, {25, 80}, out);
    term.feed(out);
    EXPECT_FALSE(term.cursor_visible());
}

TEST(ScreenPainter, LargerTerminalShowsTheModelTopLeftAndBlanksTheRest) {
    ScreenImage image = blank_image(25, 0x1F);
    put_text(image, 24, 70, "bottom", 0x70);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {60, 120}, out);
    vt::Screen term(60, 120);
    term.feed(out);
    expect_shows(term, image, 25);
    // Column 100 lies right of the 80-column model and row 40 lies below its 25 rows, so these
    // checks cover both areas that the image does not fill.
    EXPECT_EQ(term.at(10, 100).glyph, U' ');
    EXPECT_EQ(term.at(10, 100).bg, 49);  // the terminal's own background
    EXPECT_EQ(term.at(40, 5).bg, 49);
}

TEST(ScreenPainter, SmallTerminalGetsANoticeAndARedrawWhenLargeAgain) {
    ScreenImage image = blank_image(25, 0x1F);
    put_text(image, 0, 0, "title", 0x1F);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {20, 60}, out);
    vt::Screen small(20, 60);
    small.feed(out);
    // The first three rows are joined so that the test does not depend on which of them holds each
    // phrase of the notice.
    const std::string shown = small.row_text(0) + small.row_text(1) + small.row_text(2);
    EXPECT_NE(shown.find("80 columns"), std::string::npos) << shown;
    EXPECT_NE(shown.find("60 columns and 20 rows"), std::string::npos) << shown;
    EXPECT_EQ(small.writes_past_edge(), 0);

    out.clear();
    // The notice is remembered like a frame: painting again at the same small size must not send
    // it a second time.
    painter.paint(image, {20, 60}, out);  // nothing changed
    EXPECT_EQ(out, "");

    out.clear();
    painter.paint(image, {25, 80}, out);
    // This terminal has seen none of the earlier output, so it can match the image only if the
    // painter redraws every cell after the notice instead of relying on what it sent before.
    vt::Screen big(25, 80);
    big.feed(out);
    expect_shows(big, image, 25);
}

TEST(ScreenPainter, TallModelIsClippedKeepingTheCursorInView) {
    ScreenImage image = blank_image(50, 0x07);
    for (int r = 0; r < 50; ++r)
        put_text(image, r, 0, "row " + std::to_string(r), 0x07);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {40, 80}, out);
    vt::Screen term(40, 80);
    term.feed(out);
    // With the cursor hidden there is nothing to follow, so the view starts at the model's first
    // row and the last ten rows are cut off.
    expect_shows(term, image, 40, 0);

    image.cursor.visible = true;
    image.cursor.row = 49;  // the prompt on the message line
    image.cursor.column = 3;
    out.clear();
    painter.paint(image, {40, 80}, out);
    term.feed(out);
    // Row 49 must fit into 40 terminal rows, so the view starts at 49 - 39 = 10 and the cursor
    // appears on the last terminal row, 39. The move of the view also has to redraw rows whose
    // model cells did not change.
    expect_shows(term, image, 40, 10);
    EXPECT_EQ(term.cursor_row(), 39);
}

TEST(ScreenPainter, BlinkingAttributesWhenBlinkIsOn) {
    ScreenImage image = blank_image(25, 0x07);
    image.blink = true;
    image.at(0, 0) = pc_cell('B', 0x9F);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    vt::Screen term(25, 80);
    term.feed(out);
    EXPECT_TRUE(term.at(0, 0).blink);
    EXPECT_EQ(term.at(0, 0).bg, 44);
    EXPECT_FALSE(term.at(0, 1).blink);
}

// Random edits, random scrolls of row bands and new pages in bands of rows,
// frame after frame, on a terminal that erases in the background and on one
// where erases are refused: the terminal always ends up showing the model,
// whatever the shadow skipped, the scroll region moved or a clear blanked.
TEST(ScreenPainter, RandomFramesAlwaysLeaveTheTerminalShowingTheModel) {
    struct Case {
        const char* term;
        vt::Erase erase;
        int columns;
    };
    for (const Case& c : {Case{"xterm-256color", vt::Erase::IN_BACKGROUND, 80},
                          Case{"screen-256color", vt::Erase::REFUSED, 80},
                          Case{"xterm-256color", vt::Erase::IN_BACKGROUND, 132}}) {
        SCOPED_TRACE(c.term);
        // The fixed seed makes a failure repeatable. It is set anew for each case, so the two
        // 80-column terminals are given the same kind of run and differ in how they erase.
        std::mt19937 rng(7);
        const int rows = 25;
        ScreenImage image = blank_image(rows, 0x07, c.columns);
        // The painter's traits and the terminal's erase behaviour are chosen as a pair: a painter
        // told that coloured erases work would leave wrong backgrounds on a terminal that refuses
        // them.
        host::ScreenPainter painter(host::terminal_traits(c.term, nullptr));
        vt::Screen term(rows, c.columns, c.erase);
        for (int frame = 0; frame < 300; ++frame) {
            if (rng() % 3 == 0) {
                // A band of rows moves up or down by a few lines, as a scroll does.
                const int top = static_cast<int>(rng() % 10);
                // The band has at least four rows and ends inside the screen: with top at 9 the
                // last term is at most 12, so bottom is at most 24.
                const int bottom = top + 3 + static_cast<int>(rng() % (rows - top - 3));
                const int lines = 1 + static_cast<int>(rng() % 3);
                const bool up = rng() % 2 == 0;
                // The rows are read from a copy because the image is overwritten in place. When
                // moving down by one, row top + 1 would otherwise read row top after it had been
                // replaced.
                ScreenImage before = image;
                for (int r = top; r <= bottom; ++r) {
                    // Moving up by 2 with top at 5, row 5 takes row 7. Rows whose source falls
                    // outside the band are the ones uncovered, and they get blanks with a random
                    // attribute in each cell.
                    const int from = up ? r + lines : r - lines;
                    for (int col = 0; col < c.columns; ++col)
                        image.at(r, col) = from >= top && from <= bottom
                                               ? before.at(from, col)
                                               : pc_cell(' ', static_cast<std::uint8_t>(rng()));
                }
            }
            if (rng() % 4 == 0) {
                // A new page in a band of rows: short lines on blanks of one
                // attribute, each with a number in another, as paging shows.
                const int top = static_cast<int>(rng() % 4);
                // Half of the pages reach the last row, 24; the others stop at row 21, 22 or 23,
                // so that rows below the band must survive whatever clears it.
                const int bottom = rng() % 2 == 0 ? rows - 1 : rows - 2 - static_cast<int>(rng() % 3);
                const auto fill = static_cast<std::uint8_t>(rng());
                const auto number = static_cast<std::uint8_t>(rng());
                const int start = static_cast<int>(rng() % 12);
                for (int r = top; r <= bottom; ++r) {
                    for (int col = 0; col < c.columns; ++col)
                        image.at(r, col) = pc_cell(' ', fill);
                    put_text(image, r, start, std::to_string(rng() % 1000), number);
                    // The text starts four columns after the number, which has at most three
                    // digits, and ends before the last column. At 80 columns and start 11 the
                    // length is at most 64, so the text ends at column 78 and a blank tail
                    // remains.
                    const int length = static_cast<int>(rng() % static_cast<unsigned>(c.columns - start - 4));
                    for (int col = start + 4; col < start + 4 + length; ++col)
                        image.at(r, col) =
                            pc_cell(rng() % 5 == 0 ? ' ' : static_cast<std::uint8_t>('a' + rng() % 26), fill);
                }
            }
            const int edits = static_cast<int>(rng() % 40);
            for (int e = 0; e < edits; ++e) {
                const int r = static_cast<int>(rng() % rows);
                const int col = static_cast<int>(rng() % static_cast<unsigned>(c.columns));
                if (rng() % 4 == 0) {
                    // A blank tail in one attribute, as a short line leaves.
                    const auto attribute = static_cast<std::uint8_t>(rng());
                    for (int k = col; k < c.columns; ++k)
                        image.at(r, k) = pc_cell(' ', attribute);
                } else {
                    image.at(r, col) =
                        pc_cell(static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()));
                }
            }
            // The position changes even while the cursor is hidden, but it is compared only when
            // visible, as a hidden cursor may rest wherever drawing left it.
            image.cursor.visible = rng() % 2 == 0;
            image.cursor.row = static_cast<std::uint8_t>(rng() % rows);
            image.cursor.column = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(c.columns));
            // The string is new for each frame while the painter and terminal live on, so a
            // mistake in one frame stays visible in the cells that later frames skip.
            std::string out;
            painter.paint(image, {rows, c.columns}, out);
            term.feed(out);
            expect_shows(term, image, rows);
            ASSERT_TRUE(term.default_tab_stops());  // a frame's own stop is cleared again
            if (image.cursor.visible) {
                ASSERT_TRUE(term.cursor_visible());
                ASSERT_EQ(term.cursor_row(), image.cursor.row);
                ASSERT_EQ(term.cursor_column(), image.cursor.column);
            } else {
                ASSERT_FALSE(term.cursor_visible());
            }
        }
        // These minimums show that the shortcuts were really taken. A painter that rewrote each
        // frame cell by cell would pass the comparisons above without testing scrolls, tabs or tab
        // stops.
        EXPECT_GT(term.scrolls(), 20);
        EXPECT_GT(term.tabs(), 20);
        EXPECT_GT(term.tab_stops_set(), 5);
        if (c.erase == vt::Erase::IN_BACKGROUND) {
            // Pages are drawn on cleared bands, to the foot of the screen and above it.
            EXPECT_GT(term.screen_erases(), 5);
            EXPECT_GT(term.line_deletions(), 5);
        }
    }
}

TEST(ScreenPainter, RandomFramesWithWideCharactersNeverLeaveHalfOfOne) {
    // Rows of letters and characters two columns wide (CJK, emoji) that
    // change, move and are replaced by pages: the terminal shows the model,
    // each wide character whole in its two cells.
    const char32_t wide[] = {0x4E2D, 0x6587, 0xAC00, 0x1F600, 0xFF21};
    for (const char* term_name : {"xterm-256color", "screen-256color"}) {
        SCOPED_TRACE(term_name);
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with xterm.
        const vt::Erase erase =
            std::string(term_name).rfind("xterm", 0) == 0 ? vt::Erase::IN_BACKGROUND : vt::Erase::REFUSED;
        std::mt19937 rng(11);
        const int rows = 25, columns = 80;
        ScreenImage image = blank_image(rows, 0x07, columns);
        host::ScreenPainter painter(host::terminal_traits(term_name, nullptr));
        vt::Screen term(rows, columns, erase);
        // Puts a wide character at (r, col), keeping every other one whole.
        const auto put_wide = [&](int r, int col, char32_t glyph, std::uint8_t attribute) {
            // A wide character needs two cells, so one that would start in the last column is
            // dropped and the image stays as it was.
            if (col + 1 >= columns)
                return;
            // Overwriting one half of a wide character must blank its other half. With characters
            // in columns 4-5 and 6-7, a new one at 5 covers 5 and 6, so 4 and 7 become spaces.
            // Covered cells are placed only at col + 1, never in column 0, so k - 1 stays inside
            // the row.
            for (int k : {col, col + 1}) {
                if (image.at(r, k).glyph == host::COVERED_GLYPH)
                    image.at(r, k - 1).glyph = U' ';
                if (k + 1 < columns && image.at(r, k + 1).glyph == host::COVERED_GLYPH)
                    image.at(r, k + 1).glyph = U' ';
            }
            image.at(r, col) = host::ScreenCell{glyph, attribute};
            image.at(r, col + 1) = host::ScreenCell{host::COVERED_GLYPH, attribute};
        };
        // The same rule for a single cell: if it was the right half, the character to its left is
        // blanked; if it was the left half, the covered cell to its right is. The blanked cell
        // keeps its own attribute.
        const auto put_narrow = [&](int r, int col, std::uint8_t character, std::uint8_t attribute) {
            if (image.at(r, col).glyph == host::COVERED_GLYPH)
                image.at(r, col - 1).glyph = U' ';
            if (col + 1 < columns && image.at(r, col + 1).glyph == host::COVERED_GLYPH)
                image.at(r, col + 1).glyph = U' ';
            image.at(r, col) = pc_cell(character, attribute);
        };
        for (int frame = 0; frame < 300; ++frame) {
            if (rng() % 4 == 0) {
                // A band of rows scrolls by a line.
                const int top = static_cast<int>(rng() % 10);
                const bool up = rng() % 2 == 0;
                ScreenImage before = image;
                for (int r = top; r < rows; ++r)
                    for (int col = 0; col < columns; ++col)
                        image.at(r, col) = up ? (r + 1 < rows ? before.at(r + 1, col) : pc_cell(' ', 0x07))
                                              : (r > top ? before.at(r - 1, col) : pc_cell(' ', 0x07));
            }
            if (rng() % 5 == 0) {
                // A new page of wide text on blanks.
                const auto fill = static_cast<std::uint8_t>(rng());
                for (int r = 0; r < rows; ++r) {
                    for (int col = 0; col < columns; ++col)
                        image.at(r, col) = pc_cell(' ', fill);
                    // At most 38 characters from column 1 end with the right half in column 78, so
                    // put_wide never has to drop one here, and columns 0 and 79 stay blank.
                    const int length = static_cast<int>(rng() % 39);
                    for (int k = 0; k < length; ++k)
                        put_wide(r, 1 + 2 * k, wide[rng() % 5], fill);
                }
            }
            const int edits = static_cast<int>(rng() % 30);
            for (int e = 0; e < edits; ++e) {
                const int r = static_cast<int>(rng() % rows);
                const int col = static_cast<int>(rng() % columns);
                const auto attribute = static_cast<std::uint8_t>(rng());
                if (rng() % 2 == 0)
                    put_wide(r, col, wide[rng() % 5], attribute);
                else
                    put_narrow(r, col, static_cast<std::uint8_t>('a' + rng() % 26), attribute);
            }
            std::string out;
            painter.paint(image, {rows, columns}, out);
            term.feed(out);
            // The covered cell is compared as well, so a wide character shown without its second
            // half fails here even when its first cell is right.
            expect_shows(term, image, rows);
        }
    }
}

// A text window of rows 1 to 23 with a different line on every row.
ScreenImage page_of_lines(int first_line, int columns = 80) {
    ScreenImage image = blank_image(25, 0xF0, columns);
    put_text(image, 0, 0, " Tintaray  line " + std::to_string(first_line), 0x3F);
    for (int r = 1; r <= 23; ++r)
        put_text(image, r, 0, "This is line number " + std::to_string(first_line + r - 1) + " of the file",
                 0xF0);
    put_text(image, 24, 0, " legend", 0x3F);
    return image;
}

// One line down or up: the text rows move in a scroll region and only the
// entering row and the title's number are written.
TEST(ScreenPainter, OneLineScrollMovesTheTextRowsAndWritesTheEnteringRow) {
    for (const char* term_name : {"xterm-256color", "screen-256color"}) {
        SCOPED_TRACE(term_name);
        const bool erases = std::string(term_name) == "xterm-256color";
        host::ScreenPainter painter(host::terminal_traits(term_name, nullptr));
        vt::Screen term(25, 80, erases ? vt::Erase::IN_BACKGROUND : vt::Erase::REFUSED);
        std::string out;
        painter.paint(page_of_lines(1), {25, 80}, out);
        term.feed(out);

        out.clear();
        painter.paint(page_of_lines(2), {25, 80}, out);
        term.feed(out);
        expect_shows(term, page_of_lines(2), 25);
        EXPECT_EQ(term.scrolls(), 1);
        // Rows 2 to 24, counted from 1, are the text rows between title and legend. The cursor
        // goes to the region's last row, where an index scrolls the region up by one, and the
        // region is then reset. The literal is split because D is a hex digit and would be read as
        // part of the escape before it.
        EXPECT_NE(out.find("\x1b[2;24r\x1b[24H\x1b"
                           "D\x1b[r"),
                  std::string::npos)
            << out;
        // The entering line has 34 characters, leaving 46 blank columns. The higher limit leaves
        // room for sending those as spaces where the terminal cannot erase them in the row's
        // colour.
        EXPECT_LT(out.size(), erases ? 100u : 140u) << out;

        out.clear();
        painter.paint(page_of_lines(1), {25, 80}, out);
        term.feed(out);
        expect_shows(term, page_of_lines(1), 25);
        EXPECT_EQ(term.scrolls(), 2);
        // Setting a region puts the cursor on the screen's first row, so one line feed reaches the
        // region's top row. A reverse index there moves the region down by one, which saves a
        // longer positioning sequence.
        EXPECT_NE(out.find("\x1b[2;24r\n\x1bM\x1b[r"), std::string::npos) << out;  // from the home position
    }
}

// A text window of numbered lines, each number in its own colour, as the
// delivered patterns show them; the lines' lengths vary with their number.
ScreenImage page_of_numbered_lines(int first_line) {
    ScreenImage image = blank_image(25, 0xF0);
    put_text(image, 0, 0, " Tintaray  line " + std::to_string(first_line), 0x3F);
    for (int r = 1; r <= 23; ++r) {
        const int line = first_line + r - 1;
        const std::string number = std::to_string(line);
        // Numbers are right-aligned to end in column 5, so 7 stands at column 5 and 123 at columns
        // 3 to 5. Column 6 stays blank before the text.
        put_text(image, r, 6 - static_cast<int>(number.size()), number, 0xF4);
        put_text(image, r, 7,
                 std::string("over a lazy dog while the text pages").substr(0, 5 + line * 7 % 30), 0xF0);
    }
    put_text(image, 24, 0, " legend", 0x3F);
    return image;
}

// Pages and scrolls of numbered lines, in any order: the screen always shows
// the model, and a new page costs little more than its text.
TEST(ScreenPainter, NumberedPagesShowTheModelAndCostLittleMoreThanTheirText) {
    for (const char* term_name : {"xterm-256color", "screen-256color"}) {
        SCOPED_TRACE(term_name);
        const bool erases = std::string(term_name) == "xterm-256color";
        host::ScreenPainter painter(host::terminal_traits(term_name, nullptr));
        vt::Screen term(25, 80, erases ? vt::Erase::IN_BACKGROUND : vt::Erase::REFUSED);
        std::mt19937 rng(11);
        int first = 1;
        for (int frame = 0; frame < 200; ++frame) {
            const int step = static_cast<int>(rng() % 4);
            // The steps are a page down, a page up, one line down and three lines up. The first
            // line never goes below 1, so a step back at the start can repeat the same page, which
            // must still show correctly.
            first = std::max(1, first + (step == 0 ? 23 : step == 1 ? -23 : step == 2 ? 1 : -3));
            std::string out;
            painter.paint(page_of_numbered_lines(first), {25, 80}, out);
            term.feed(out);
            expect_shows(term, page_of_numbered_lines(first), 25);
        }
        std::string out;
        painter.paint(page_of_numbered_lines(first + 23), {25, 80}, out);
        term.feed(out);
        expect_shows(term, page_of_numbered_lines(first + 23), 25);
        if (erases) {
            // The limit is 23 * 47 = 1081 bytes, while the 23 text rows have 1840 cells. A page
            // that sent its blank cells one by one could not stay below it.
            EXPECT_LT(out.size(), 23u * (35u + 12u)) << out;
        }
    }
}

// Ten lines at once (a burst of Downs drawn as one frame) scroll by ten.
TEST(ScreenPainter, ABurstOfLinesScrollsByAllOfThem) {
    host::ScreenPainter painter(host::terminal_traits("xterm", nullptr));
    vt::Screen term(25, 132);
    std::string out;
    painter.paint(page_of_lines(1, 132), {25, 132}, out);
    term.feed(out);
    out.clear();
    painter.paint(page_of_lines(11, 132), {25, 132}, out);
    term.feed(out);
    expect_shows(term, page_of_lines(11, 132), 25);
    EXPECT_EQ(term.scrolls(), 10);  // ten indexes in one region
    EXPECT_LT(out.size(), 10u * 60u) << out;
}

// Where the terminal erases in the background in force, a blank tail is
// erased; where it does not (screen), blanks are written, except in
// the terminal's own colours outside the model.
TEST(ScreenPainter, BlankTailsAreErasedOnlyWhereTheTerminalErasesInTheBackground) {
    ScreenImage image = blank_image(25, 0xF0);
    put_text(image, 3, 0, "short", 0xF0);
    {
        host::ScreenPainter painter(host::terminal_traits("xterm-256color", nullptr));
        vt::Screen term(25, 100);
        std::string out;
        painter.paint(image, {25, 100}, out);
        term.feed(out);
        expect_shows(term, image, 25);
        EXPECT_EQ(term.screen_erases(), 1);  // the screen in the rows' colours
        EXPECT_EQ(term.erases(), 25);        // then each row's part outside the model
        // The limit of 1000 bytes is half of the model's 2000 cells, so it can be met only if most
        // blanks are not written singly.
        EXPECT_LT(out.size(), 25u * 40u);
        EXPECT_EQ(term.at(3, 90).bg, 49);
    }
    {
        host::ScreenPainter painter(host::terminal_traits("screen-256color", nullptr));
        vt::Screen term(25, 100, vt::Erase::REFUSED);
        std::string out;
        painter.paint(image, {25, 100}, out);
        vt::Screen counting(25, 100);
        counting.feed(out);
        expect_shows(counting, image, 25);
        EXPECT_EQ(counting.erases(), 25);  // only the outside
        EXPECT_EQ(counting.at(3, 90).bg, 49);
        // Column 50 is in the blank tail after the short text and must have the row's own
        // background, 107 for 0xF0. Column 90 is outside the model and keeps the terminal's
        // default, 49.
        EXPECT_EQ(counting.at(3, 50).bg, 107);
    }
}

TEST(ScreenPainter, TraitsFollowTermAndNoColor) {
    struct Row {
        const char* term;
        const char* no_color;
        bool erase, alternate, bright, linux_cursor, monochrome;
    };
    // A missing TERM and a name like dumb get the same traits: no coloured erase, but an alternate
    // screen and bright backgrounds. An empty NO_COLOR counts as not set, so only the row with 1
    // is monochrome.
    const Row rows[] = {
        {"xterm-256color", nullptr, true, true, true, false, false},
        {"vte-256color", nullptr, true, true, true, false, false},
        {"linux", nullptr, true, false, false, true, false},
        {"tmux-256color", nullptr, true, true, true, false, false},
        {"screen-256color", nullptr, false, true, true, false, false},
        {"screen", "", false, true, true, false, false},
        {"screen", "1", false, true, true, false, true},
        {nullptr, nullptr, false, true, true, false, false},
        {"dumb", nullptr, false, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.term ? row.term : "(no TERM)");
        const host::TerminalTraits t = host::terminal_traits(row.term, row.no_color);
        EXPECT_EQ(t.erase_in_background, row.erase);
        EXPECT_EQ(t.alternate_screen, row.alternate);
        EXPECT_EQ(t.bright_backgrounds, row.bright);
        EXPECT_EQ(t.linux_cursor_shapes, row.linux_cursor);
        EXPECT_EQ(t.monochrome, row.monochrome);
    }
}

// The Linux console has eight backgrounds: a bright one shows as its dark
// form, and a foreground that would vanish in it brightens.
TEST(ScreenPainter, BrightBackgroundsFallBackToTheirDarkFormOnTheLinuxConsole) {
    struct Row {
        std::uint8_t attribute;
        const char* sgr;
    };
    // The background loses its top bit: 0xF0 becomes 30;47. In 0xF7 grey text would then stand on
    // grey, so it turns bright, 97;47; in 0x91 blue on blue becomes 94;44 in the same way.
    const Row rows[] = {{0xF0, "30;47"}, {0x3F, "97;46"}, {0x8C, "91;40"}, {0xF7, "97;47"},
                        {0x91, "94;44"}, {0x1F, "97;44"}, {0x07, "37;40"}};
    for (const Row& row : rows)
        EXPECT_EQ(host::sgr_of_attribute(row.attribute, false, false), row.sgr) << int(row.attribute);
}

// NO_COLOR, and a monochrome adapter, show attributes as a monochrome
// display does.
TEST(ScreenPainter, MonochromeShowsRenditionsInsteadOfColours) {
    struct Row {
        std::uint8_t attribute;
        const char* sgr;
    };
    // Each result starts with 0, which drops the rendition in force before. Black on a light
    // background becomes reverse, foreground 1 underline, and the bright bit bold, so 0x09 gives
    // both bold and underline. Other colours leave no trace: 0x3F is just bold.
    const Row rows[] = {{0x07, "0"},     {0x0F, "0;1"}, {0x70, "0;7"}, {0xF0, "0;7"}, {0x01, "0;4"},
                        {0x09, "0;1;4"}, {0x00, "0"},   {0x3F, "0;1"}, {0x0B, "0;1"}};
    for (const Row& row : rows)
        EXPECT_EQ(host::monochrome_sgr_of_attribute(row.attribute, false), row.sgr) << int(row.attribute);
    EXPECT_EQ(host::monochrome_sgr_of_attribute(0x87, true), "0;5");

    ScreenImage image = blank_image(25, 0xF0);
    put_text(image, 1, 0, "text", 0xF0);
    put_text(image, 2, 0, "secret", 0x00);
    // Seventy spaces from column 10 reach column 79, the last one, which is checked below. Blanks
    // with an underline are visible, so they cannot be treated as an empty tail.
    put_text(image, 3, 10, std::string(70, ' '), 0x01);  // an underlined tail, not erased
    host::ScreenPainter painter(host::terminal_traits("xterm", "1"));
    vt::Screen term(25, 80);
    std::string out;
    painter.paint(image, {25, 80}, out);
    term.feed(out);
    EXPECT_EQ(out.find("\x1b[30"), std::string::npos);  // no colour at all
    // expect_shows would fail here, since it expects colours. Reverse with the default background,
    // 49, shows that 0xF0 came through as a rendition.
    EXPECT_TRUE(term.at(1, 0).reverse);
    EXPECT_EQ(term.at(1, 0).bg, 49);
    // Attribute 0x00 gives a plain 0, the same as normal text, so the rendition alone cannot hide
    // the word. A space has to take the place of each letter.
    EXPECT_EQ(term.at(2, 0).glyph, U' ');  // invisible
    EXPECT_TRUE(term.at(3, 79).underline);
    EXPECT_TRUE(term.unknown().empty());
}

TEST(ScreenPainter, AbsurdTerminalSizesAreHeldToWhatCanBePainted) {
    ScreenImage image = blank_image(25);
    host::ScreenPainter painter(host::terminal_traits("tmux", nullptr));
    std::string out;
    // This size would mean over four billion cells, so an output below ten million bytes shows
    // that the painter limits the size it works with. The size 0 by 0 must likewise end with
    // little or no output.
    painter.paint(image, {65535, 65535}, out);
    EXPECT_LT(out.size(), 10'000'000u);
    out.clear();
    painter.paint(image, {0, 0}, out);
    EXPECT_LT(out.size(), 1000u);
}

}  // namespace
