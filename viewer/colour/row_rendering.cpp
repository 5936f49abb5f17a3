// Row drawing: which colouring a line takes, and the text writer every
// character of the viewer goes through.
#include "viewer/colour/row_rendering.h"

#include <algorithm>

#include "settings/pattern_record.h"
#include "settings/settings_block.h"
#include "viewer/colour/line_matcher.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_cells.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// Turns lines of the file into coloured screen rows. For each row the next line is read, given a
// colouring, the row is cleared in its row attribute, and the runs are written one after another.
// The runs of a row share writer.logical_column, the column within the unscrolled line with tabs
// counted at their width, so tab stops and the hidden left part carry on across run borders. It
// must therefore be 0 before the first run of a row.
constexpr std::uint8_t TAB = 0x09;

// The graphic characters: control codes except TAB (and NUL), and 7Fh up.
bool is_graphic(std::uint8_t c) { return (c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x1F) || c >= 0x7F; }

// One run over the whole line, the row cleared in the same attribute.
RowColouring plain_colouring(std::uint32_t length, std::uint8_t attr) {
    RowColouring colouring;
    colouring.runs.runs[0] = ColourRun{static_cast<std::uint16_t>(length), attr};
    colouring.runs.count = 1;
    colouring.row_attr = attr;
    return colouring;
}

// The find hit is tested first, so its line shows no pattern colours while the highlight is on. An
// empty line skips the matcher and gets a single run ending at 0, which draws nothing.
RowColouring colour_line(const Viewer& viewer, const Line& line, std::uint32_t line_number) {
    const settings::SettingsBlock& block = viewer.settings;
    const CommandsState& commands = viewer.commands;
    if (commands.find_highlight == 1 && line_number == commands.find_hit_line) {
        return plain_colouring(line.length, block.find_attr);
    }
    if (line.length != 0 && block.pattern_count != 0 && block.hue_state == settings::HUE_ON) {
        return match_line(viewer.prepared_patterns, line.text, static_cast<std::uint16_t>(line.length),
                          line_number, block.text_attr);
    }
    return plain_colouring(line.length, block.text_attr);
}

// Each call of write_text returns the column where the next run starts; once that lies past the
// last column, the remaining runs are skipped.
void draw_runs(Viewer& viewer, const Line& line, const RowColouring& colouring, unsigned row) {
    unsigned screen_column = viewer.settings.start_column;
    std::uint32_t begin = 0;
    for (unsigned i = 0; i < colouring.runs.count && screen_column <= LAST_COLUMN; ++i) {
        const ColourRun& run = colouring.runs.runs[i];
        std::uint32_t end = std::min<std::uint32_t>(run.end, line.length);
        if (end > begin) {
            screen_column = write_text(viewer, line.text + begin, end - begin, run.attr, row, screen_column);
            begin = end;
        }
    }
}

}  // namespace

void draw_rows(Viewer& viewer, unsigned first_screen_row, unsigned count) {
    // Must come before the loop, because colour_line matches against prepared_patterns and not
    // against patterns.
    if (!prepared_from(viewer.prepared_patterns, viewer.patterns)) {
        prepare_patterns(viewer.patterns, viewer.prepared_patterns);
    }
    std::uint32_t line_number = viewer.view.top_line;
    for (unsigned row = first_screen_row; row < first_screen_row + count; ++row, ++line_number) {
        // read_line is given no line number, so line_number is right only if the reader stood at
        // top_line on entry and both advance together.
        Line line = read_line(viewer);
        if (line.end_of_file) {
            break;
        }
        RowColouring colouring = colour_line(viewer, line, line_number);
        viewer.writer.logical_column = 0;
        // Cells that the runs do not reach keep row_attr, which is how a whole-line match colours
        // the row beyond its text.
        put_cells(viewer, row, 0, ' ', colouring.row_attr, SCREEN_COLUMNS);
        viewer.writer.has_graphics_attr = colouring.has_graphics_attr;
        viewer.writer.graphics_attr = colouring.graphics_attr;
        draw_runs(viewer, line, colouring, row);
        // Switched off again so that text written later, such as the title, keeps its own
        // attribute for graphic characters.
        viewer.writer.has_graphics_attr = false;
    }
    // Title, legend and messages are written from here on: none of their
    // characters may fall into the hidden part.
    viewer.writer.logical_column = viewer.view.horizontal_offset;
}

unsigned write_text(Viewer& viewer, const std::uint8_t* text, std::size_t count, std::uint8_t attr,
                    unsigned row, unsigned column) {
    TextWriter& writer = viewer.writer;
    const std::uint32_t hidden = viewer.view.horizontal_offset;
    const unsigned tab_size = viewer.settings.tab_size;
    const bool expand_tabs = viewer.commands.tabs_expanded == 1;
    unsigned screen_column = column;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t glyph = text[i];
        std::uint32_t width = 1;
        bool expanded_tab = glyph == TAB && expand_tabs;
        if (expanded_tab) {
            glyph = ' ';
            // With tab size 8 and logical column 10 the width is 8 - 2 = 6, up to the stop at 16.
            // Tab size 0 gives width 0, which avoids a division by zero and draws nothing.
            width = tab_size == 0 ? 0 : tab_size - (writer.logical_column % tab_size);
        }
        if (writer.logical_column < hidden) {
            std::uint32_t hidden_left = hidden - writer.logical_column;
            // With offset 12, that tab has 2 hidden columns: 4 cells are drawn and logical_column
            // ends at 16.
            if (width <= hidden_left) {
                writer.logical_column += width;
                continue;
            }
            // A tab that straddles the left edge: only its part right of the
            // edge is drawn.
            width -= hidden_left;
            writer.logical_column = hidden;
        }
        if (width == 0) {
            continue;
        }
        std::uint8_t cell_attr =
            writer.has_graphics_attr && !expanded_tab && is_graphic(glyph) ? writer.graphics_attr : attr;
        if (screen_column <= LAST_COLUMN) {
            unsigned room = SCREEN_COLUMNS - screen_column;
            put_cells(viewer, row, screen_column, glyph, cell_attr,
                      width < room ? static_cast<unsigned>(width) : room);
        }
        // Advances by the full width even when the cells were cut, so a result beyond the last
        // column tells the caller that the row is full.
        screen_column += width;
        writer.logical_column += width;
        if (screen_column > LAST_COLUMN) {
            break;
        }
    }
    return screen_column;
}

}  // namespace viewer
