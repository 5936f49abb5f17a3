#include "host/screen_painter.h"

#include "host/cp437.h"
#include "vt_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using host::ScreenImage;
using host::TerminalSize;

// The SGR colours the terminal must show for a PC attribute with blinking off.
int expected_fg(std::uint8_t a) {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = a & 0x0F;
    return (fg < 8 ? 30 : 90) + ansi[fg & 7];
}
int expected_bg(std::uint8_t a) {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int bg = a >> 4;
    return (bg < 8 ? 40 : 100) + ansi[bg & 7];
}

ScreenImage blank_image(int rows, std::uint8_t attribute = 0x1F) {
    ScreenImage image;
    image.rows = rows;
    for (int r = 0; r < rows; ++r) {
        for (auto& cell : image.cells[r])
            cell = pc::Cell{0x20, attribute};
    }
    image.cursor.visible = false;
    return image;
}

void put_text(ScreenImage& image, int row, int column, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        image.cells[row][column + static_cast<int>(i)] =
            pc::Cell{static_cast<std::uint8_t>(text[i]), attribute};
    }
}

// Every model cell inside the terminal shows its glyph in its colours.
void expect_shows(const vt::Screen& term, const ScreenImage& image, int term_rows, int first_row = 0) {
    for (int r = 0; r < term_rows && r + first_row < image.rows; ++r) {
        for (int c = 0; c < pc::SCREEN_COLUMNS; ++c) {
            const pc::Cell& cell = image.cells[r + first_row][c];
            const vt::Cell& shown = term.at(r, c);
            ASSERT_EQ(shown.glyph, host::CP437_TO_UNICODE[cell.character]) << "row " << r << " column " << c;
            ASSERT_EQ(shown.fg, expected_fg(cell.attribute)) << "row " << r << " column " << c;
            ASSERT_EQ(shown.bg, expected_bg(cell.attribute)) << "row " << r << " column " << c;
        }
    }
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
    EXPECT_EQ(host::sgr_of_attribute(0x9F, true), "97;44;5");
    EXPECT_EQ(host::sgr_of_attribute(0x1F, true), "97;44;25");
}

TEST(ScreenPainter, FirstFrameDrawsEveryCellWithGlyphsAndColours) {
    ScreenImage image = blank_image(25, 0xF0);
    put_text(image, 0, 0, " Tintaray  Line 1", 0x1E);
    for (int c = 0; c < 256 && c < 80; ++c)
        image.cells[3][c] = pc::Cell{static_cast<std::uint8_t>(c), 0x07};
    for (int c = 0; c < 80; ++c)
        image.cells[4][c] = pc::Cell{static_cast<std::uint8_t>(0xB0 + c), static_cast<std::uint8_t>(c)};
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
    painter.paint(image, {25, 80}, out);
    EXPECT_EQ(out, "");

    image.cells[10][40] = pc::Cell{'X', 0x4E};
    out.clear();
    painter.paint(image, {25, 80}, out);
    EXPECT_EQ(out, "\x1b[11;41H\x1b[93;41mX");
    term.feed(out);
    expect_shows(term, image, 25);
}

TEST(ScreenPainter, ContiguousCellsNeedNoMoveAndOneSgrPerAttributeChange) {
    ScreenImage image = blank_image(25, 0x07);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    put_text(image, 5, 10, "abc", 0x1F);
    put_text(image, 5, 13, "de", 0x2F);
    out.clear();
    painter.paint(image, {25, 80}, out);
    EXPECT_EQ(out, "\x1b[6;11H\x1b[97;44mabc\x1b[97;42mde");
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
    const std::string shown = small.row_text(0) + small.row_text(1) + small.row_text(2);
    EXPECT_NE(shown.find("80 columns"), std::string::npos) << shown;
    EXPECT_NE(shown.find("60 columns and 20 rows"), std::string::npos) << shown;
    EXPECT_EQ(small.writes_past_edge(), 0);

    out.clear();
    painter.paint(image, {20, 60}, out);  // nothing changed
    EXPECT_EQ(out, "");

    out.clear();
    painter.paint(image, {25, 80}, out);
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
    expect_shows(term, image, 40, 0);

    image.cursor.visible = true;
    image.cursor.row = 49;  // the prompt on the message line
    image.cursor.column = 3;
    out.clear();
    painter.paint(image, {40, 80}, out);
    term.feed(out);
    expect_shows(term, image, 40, 10);
    EXPECT_EQ(term.cursor_row(), 39);
}

TEST(ScreenPainter, BlinkingAttributesWhenBlinkIsOn) {
    ScreenImage image = blank_image(25, 0x07);
    image.blink = true;
    image.cells[0][0] = pc::Cell{'B', 0x9F};
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    vt::Screen term(25, 80);
    term.feed(out);
    EXPECT_TRUE(term.at(0, 0).blink);
    EXPECT_EQ(term.at(0, 0).bg, 44);
    EXPECT_FALSE(term.at(0, 1).blink);
}

// Random edits, frame after frame: the terminal always ends up showing the
// model, whatever the shadow skipped.
TEST(ScreenPainter, RandomFramesAlwaysLeaveTheTerminalShowingTheModel) {
    std::mt19937 rng(7);
    ScreenImage image = blank_image(25, 0x07);
    host::ScreenPainter painter;
    vt::Screen term(25, 80);
    for (int frame = 0; frame < 200; ++frame) {
        const int edits = static_cast<int>(rng() % 40);
        for (int e = 0; e < edits; ++e) {
            image.cells[rng() % 25][rng() % 80] =
                pc::Cell{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
        }
        image.cursor.visible = rng() % 2 == 0;
        image.cursor.row = static_cast<std::uint8_t>(rng() % 25);
        image.cursor.column = static_cast<std::uint8_t>(rng() % 80);
        std::string out;
        painter.paint(image, {25, 80}, out);
        term.feed(out);
        expect_shows(term, image, 25);
        if (image.cursor.visible) {
            ASSERT_TRUE(term.cursor_visible());
            ASSERT_EQ(term.cursor_row(), image.cursor.row);
            ASSERT_EQ(term.cursor_column(), image.cursor.column);
        } else {
            ASSERT_FALSE(term.cursor_visible());
        }
    }
}

}  // namespace
