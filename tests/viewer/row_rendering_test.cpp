// The text writer: tab expansion, the hidden left part, the straddling tab,
// the start column and the cut at column 79; and how draw_rows colours rows.
#include <gtest/gtest.h>

#include "host/linux/linux_pc.h"
#include "console/buffered_file.h"
#include "viewer/drawing/redraw.h"
#include "viewer/drawing/row_rendering.h"
#include "viewer/core/text_writer.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

// One row to draw and what must be on it. A shown character lands at start_column plus its logical
// column minus horizontal_offset: with offset 10 and start column 1, the character at logical
// column 12 stands at screen column 3.
struct TabCase {
    const char* name;
    std::string text;
    unsigned tab_size;
    std::uint8_t tabs_expanded;
    std::uint32_t horizontal_offset;
    unsigned start_column;
    // A space here must have been written by write_text, while a '.' marks a cell it left alone.
    // Dots at the end are left out, so an empty string means that nothing was written.
    std::string expected;  // the row from column 0, '.' standing for the row's blank
};

class WriteText : public ::testing::Test {
  protected:
    // Fills screen row 3 with dots, lets write_text draw over them and reads the row back from the
    // machine. Only characters are compared, not attributes.
    std::string draw(const TabCase& c) {
        host::LinuxPc machine;
        viewer::Viewer v(machine);
        v.settings.tab_size = static_cast<std::uint8_t>(c.tab_size);
        v.commands.tabs_expanded = c.tabs_expanded;
        v.view.horizontal_offset = c.horizontal_offset;
        machine.bios_scroll_up(0, 0x07, 3, 0, 3, 79);
        for (int column = 0; column < 80; ++column) {
            // Writing a character through the BIOS does not move the cursor, so it is placed anew
            // for each column.
            machine.bios_set_cursor_position(0, 3, static_cast<std::uint8_t>(column));
            machine.bios_write_char_attr('.', 0x07, 1);
        }
        // The logical column is kept in the viewer and not passed to write_text, so it is set to
        // the line's start before the call.
        v.writer.logical_column = 0;
        returned_ = viewer::write_text(v, reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size(),
                                       0x1E, 3, c.start_column);
        std::string row;
        for (int column = 0; column < 80; ++column) {
            row.push_back(static_cast<char>(machine.cell(3, column).character));
        }
        std::size_t end = row.find_last_not_of('.');
        return end == std::string::npos ? std::string() : row.substr(0, end + 1);
    }
    // What write_text returned in the latest draw, kept here because draw itself returns the row.
    unsigned returned_ = 0;
};

TEST_F(WriteText, ExpandsHidesAndCutsAsTheRowRules) {
    // In the straddling case the tab covers logical columns 0 to 7; offset 4 hides the first four,
    // so four blanks fill screen columns 1 to 4 and "ab" follows at column 5.
    const TabCase cases[] = {
        {"tab at column 0 takes 8", "\tx", 8, 1, 0, 0, "        x"},
        {"tab at column 5 takes 3", "abcde\tx", 8, 1, 0, 0, "abcde   x"},
        {"tab size 0 takes no room", "a\tb", 0, 1, 0, 0, "ab"},
        {"unexpanded tab is one cell of 09h", "a\tb", 8, 0, 0, 0, "a\tb"},
        {"offset 10 hides the tab and two characters", "\tabcdef", 8, 1, 10, 1, ".cdef"},
        {"a tab straddling the edge shows its right part", "\tab", 8, 1, 4, 1, ".    ab"},
        {"start column 1 leaves column 0 alone", "xy", 8, 1, 0, 1, ".xy"},
        {"characters beyond the line show nothing", "short", 8, 1, 10, 1, ""},
        {"tab size 3 stops", "a\tb\tc", 3, 1, 0, 0, "a  b  c"},
    };
    for (const TabCase& c : cases) {
        EXPECT_EQ(draw(c), c.expected) << c.name;
    }
}

TEST_F(WriteText, CutsAtColumnSeventyNineAndReportsTheColumnBeyond) {
    std::string line(100, 'z');
    std::string row = draw({"long", line, 8, 1, 0, 1, ""});
    // From column 1 on there is room for 79 of the 100 characters, in columns 1 to 79.
    EXPECT_EQ(row, "." + std::string(79, 'z'));
    EXPECT_EQ(returned_, 80u);
    // A tab whose blanks cross column 79 fills the row to its end only.
    std::string tabbed = std::string(75, 'a') + "\tb";
    // The tab at column 75 reaches the stop at 80: five blanks fill columns 75 to 79, and the b,
    // due at column 80, is not shown.
    EXPECT_EQ(draw({"tab at the edge", tabbed, 8, 1, 0, 0, ""}), std::string(75, 'a') + "     ");
    EXPECT_EQ(returned_, 80u);
}

// A Viewer on a real file, drawn through redraw_page.
class DrawRows : public ::testing::Test {
  protected:
    // Writes the text to a file, opens it and indexes it at 23 lines a page. It replaces the whole
    // of v_.settings, so a test changes settings only after this call.
    void open(const std::string& text) {
        path_ = run_.write_file("d.txt", text);
        v_.settings = run_.block;
        v_.rows_per_page = 23;
        console::OpenResult opened =
            console::open_buffered(machine_, v_.file_slots, path_.c_str(), pc::DOS_ACCESS_READ);
        ASSERT_TRUE(opened.ok);
        v_.text_handle = opened.handle;
        viewer::build_page_index(v_);
    }
    // Draws the page from the viewer's present state; a test that changes v_ calls this again to
    // see the effect.
    Screen page() {
        viewer::redraw_page(v_);
        return screen_of(machine_);
    }
    ViewerRun run_;  // for its folder and settings
    std::filesystem::path path_;
    // Declared before v_, which is constructed with it: members are built in the order of
    // declaration and destroyed in reverse.
    host::LinuxPc machine_;
    viewer::Viewer v_{machine_};
};

TEST_F(DrawRows, DrawsTheFindHitLineWhollyInTheFindAttribute) {
    open(numbered_lines(10));
    v_.commands.find_highlight = 1;
    v_.commands.find_hit_line = 3;  // "line 4"
    Screen screen = page();
    for (int column = 0; column < 80; ++column) {
        EXPECT_EQ(screen.attr(4, column), v_.settings.find_attr) << column;
        EXPECT_EQ(screen.attr(3, column), v_.settings.text_attr) << column;
    }
    EXPECT_EQ(screen.text(4, 0, 8), " line 4 ");
    // Scrolled one line down, the highlight stays with the line.
    v_.view.top_line = 1;
    // The page is still page 0, so the top line has the same number within the page as within the
    // file.
    v_.view.top_line_in_page = 1;
    screen = page();
    EXPECT_EQ(screen.attr(3, 40), v_.settings.find_attr);
    EXPECT_EQ(screen.attr(4, 40), v_.settings.text_attr);
}

TEST_F(DrawRows, LeavesRowsBelowTheEndOfTheFileBlankAndEmptyLinesCleared) {
    open("one\r\n\r\nthree\r\n");
    Screen screen = page();
    EXPECT_EQ(screen.text(1, 0, 5), " one ");
    // The empty second line keeps its own row, which pushes "three" to row 3.
    EXPECT_EQ(screen.text(2), std::string(80, ' '));
    EXPECT_EQ(screen.attr(2, 10), v_.settings.text_attr);
    EXPECT_EQ(screen.text(3, 0, 7), " three ");
    for (int row = 4; row <= 23; ++row) {
        EXPECT_EQ(screen.text(row), std::string(80, ' ')) << row;
    }
}

TEST_F(DrawRows, ColoursByThePatternsOnlyWhileHuesAreOn) {
    // One record: every line, whole-line colour 4E when the line begins with '#'.
    run_.pattern_bytes = {0x08, 0x00, settings::PF_WHOLE_LINE | settings::PF_ANCHORED, 0x00, 0x00, 0x01,
                          0x4E, '#'};
    // The span views the bytes held by run_, so they are filled in before it is made.
    v_.set_patterns(settings::PatternList{std::span<const std::uint8_t>(run_.pattern_bytes), 1});
    open("# heading\r\nplain\r\n");
    // Set after open, which would overwrite both this count and the hue state with the settings of
    // run_.
    v_.settings.pattern_count = 1;
    v_.settings.hue_state = 1;
    Screen screen = page();
    EXPECT_EQ(screen.attr(1, 0), 0x4E);
    // Column 79 lies far beyond the text, so this shows that the colour covers the whole row.
    EXPECT_EQ(screen.attr(1, 79), 0x4E);
    EXPECT_EQ(screen.attr(2, 3), v_.settings.text_attr);
    v_.settings.hue_state = 0;
    screen = page();
    EXPECT_EQ(screen.attr(1, 79), v_.settings.text_attr);
}

TEST_F(DrawRows, PatternsMatchTheVisibleTextAndColourWhatHasNoColourOfItsOwn) {
    run_.pattern_bytes = {0x08, 0x00, settings::PF_WHOLE_LINE | settings::PF_ANCHORED, 0x00, 0x00, 0x01,
                          0x4E, '#'};
    v_.set_patterns(settings::PatternList{std::span<const std::uint8_t>(run_.pattern_bytes), 1});
    // The line's first byte is an escape, yet the anchored '#' must match, because the escapes are
    // not part of the visible text.
    open("\x1b[1m#\x1b[0m heading \x1b[32mgreen\x1b[m\r\nplain\r\n");
    v_.text_escapes = true;
    v_.settings.pattern_count = 1;
    v_.settings.hue_state = 1;
    Screen screen = page();
    EXPECT_EQ(screen.text(1, 0, 18), " # heading green  ");
    EXPECT_EQ(screen.attr(1, 1), 0x4E);   // bold over the pattern's colour, already bright
    EXPECT_EQ(screen.attr(1, 3), 0x4E);   // the pattern's colour
    // Green replaces only the foreground, the low four bits: 4E becomes 42, and the background 4
    // stays the pattern's.
    EXPECT_EQ(screen.attr(1, 11), 0x42);  // green over the pattern's red
    EXPECT_EQ(screen.attr(1, 79), 0x4E);
    EXPECT_EQ(screen.attr(2, 3), v_.settings.text_attr);
}

TEST_F(DrawRows, PageOfOffsetFindsThePageHoldingAnOffset) {
    // 50 lines of 10 bytes ("line NN\r\n" is 9; pad to 10).
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += "line  " + std::to_string(10 + i) + "\r\n";
    }
    open(text);
    ASSERT_EQ(v_.last_page, 2u);
    EXPECT_EQ(viewer::page_of_offset(v_, 0), 0u);
    EXPECT_EQ(viewer::page_of_offset(v_, 229), 0u);
    EXPECT_EQ(viewer::page_of_offset(v_, 230), 1u);
    EXPECT_EQ(viewer::page_of_offset(v_, 460), 2u);
    EXPECT_EQ(viewer::page_of_offset(v_, 499), 2u);
    // An offset far beyond the 500 bytes of the file gives the last page.
    EXPECT_EQ(viewer::page_of_offset(v_, 1u << 20), 2u);
}

TEST_F(DrawRows, IndexesLineEndsAndLongLinesExactly) {
    // CR alone ends a line; a lone LF too; 5,000 characters come as two lines.
    std::string text = std::string(5000, 'a') + "\r\n";
    for (int i = 0; i < 22; ++i)
        text += "b\r";
    text += "c\nlast";
    open(text);
    // The 5,000 characters split into 4,096 and 904, the 22 "b" lines follow, then "c" and "last",
    // which counts although no line end closes it.
    EXPECT_EQ(v_.total_lines, 2u + 22u + 2u);
    ASSERT_EQ(v_.last_page, 1u);
    // Page 1 starts at line 23 (from 0): the last "b" line.
    EXPECT_EQ(viewer::page_start(v_, 1), 5002u + 21u * 2u);
}

TEST_F(DrawRows, CountsAnEmptyFileAsOnePageWithNoLines) {
    open("");
    EXPECT_EQ(v_.total_lines, 0u);
    EXPECT_EQ(v_.last_page, 0u);
    // Page 0 exists even without lines, so last_page 0 holds both for an empty file and for one
    // that fits on a single page.
    EXPECT_EQ(v_.page_index.pages(), 1u);
    Screen screen = page();
    EXPECT_EQ(screen.text(1), std::string(80, ' '));
}

}  // namespace
}  // namespace viewer_test
