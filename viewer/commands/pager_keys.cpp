/*
 * Moves the window by typed numbers, half pages and line widths, mostly through the 1-based
 * go_to_line. Digits gather in viewer.commands from one take_pager_key call to the next, until
 * another key takes or drops the number. A jump to a part of the file first reads and indexes it
 * to its end, since a share of the lines needs their full count.
 */
#include "viewer/commands/pager_keys.h"

#include <algorithm>
#include <vector>

#include "console/video.h"
#include "viewer/commands/arriving_input.h"
#include "viewer/commands/index_reading.h"
#include "viewer/commands/navigation.h"
#include "viewer/commands/start_place.h"
#include "viewer/core/page_index.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/visible_line.h"
#include "viewer/drawing/redraw.h"

namespace viewer {

namespace {

// A number longer than any line count is held at this.
constexpr std::uint64_t NUMBER_LIMIT = 1ull << 60;

std::uint64_t half_page(const Viewer& viewer) { return std::max(1u, viewer.rows_per_page / 2); }

// N%: the line that far into the file, which is read to its end first.
void go_to_part(Viewer& viewer, std::uint64_t percent) {
    if (!read_on_to_end(viewer)) {
        return;
    }
    extend_page_index(viewer);
    if (!index_to_end(viewer)) {
        return;
    }
    const std::uint64_t lines = viewer.total_lines;
    go_to_line(viewer, std::min<std::uint64_t>(percent, 100) * lines / 100 + 1);
}

// The columns a line of the screen takes: tabs expanded as the rows expand
// them, each UTF-8 character one column in a UTF-8 view, the looks of its
// own sequences taking none.
std::uint64_t line_columns(const Viewer& viewer, const std::uint8_t* text, std::uint32_t length) {
    const unsigned tab = std::max<unsigned>(1, viewer.settings.tab_size);
    std::uint64_t column = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint8_t byte = text[i];
        if (byte == '\t' && viewer.commands.tabs_expanded != 0) {
            // On to the next tab stop: with tabs of 8, column 3 becomes 8 and column 8 becomes 16.
            column = (column / tab + 1) * tab;
        } else if (!viewer.text_utf8 || (byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return column;
}

}  // namespace

bool take_pager_key(Viewer& viewer, unsigned key_code) {
    std::uint64_t& number = viewer.commands.typed_number;
    bool& typed = viewer.commands.number_typed;
    if (key_code >= '0' && key_code <= '9') {
        // From the limit of 2^60 one more digit gives about 1.15 * 10^19, which still fits 64
        // bits.
        number = std::min(number * 10 + (key_code - '0'), NUMBER_LIMIT);
        typed = true;
        return true;
    }
    const bool taken = key_code == 'g' || key_code == 'G' || key_code == '%';
    const bool had_number = typed;
    const std::uint64_t given = number;
    // Cleared whatever the key, so no number outlives it; had_number keeps a typed 0 apart from
    // none.
    number = 0;
    typed = false;
    if (!taken) {
        return false;
    }
    if (key_code == '%') {
        go_to_part(viewer, had_number ? given : 0);
    } else if (had_number) {
        go_to_line(viewer, given);
    } else if (key_code == 'g') {
        go_home(viewer);
    } else {
        go_end(viewer);
    }
    return true;
}

void half_page_down(Viewer& viewer) {
    go_to_line(viewer, static_cast<std::uint64_t>(viewer.view.top_line) + 1 + half_page(viewer));
}

void half_page_up(Viewer& viewer) {
    const std::uint64_t top = viewer.view.top_line;
    go_to_line(viewer, top > half_page(viewer) ? top + 1 - half_page(viewer) : 1);
}

void longest_line_end(Viewer& viewer) {
    seek_top_line(viewer);
    std::uint64_t longest = 0;
    VisibleLine visible;
    for (unsigned row = 0; row < viewer.rows_per_page; ++row) {
        Line line = read_line(viewer);
        if (line.end_of_file) {
            break;
        }
        if (viewer.text_escapes) {
            make_visible(line.text, line.length, viewer.text_utf8, visible);
            longest = std::max(longest, line_columns(viewer, visible.text.data(),
                                                     static_cast<std::uint32_t>(visible.text.size())));
        } else {
            longest = std::max(longest, line_columns(viewer, line.text, line.length));
        }
    }
    // The rows show columns from horizontal_offset, from start_column on.
    const unsigned columns = console::screen_columns_of(viewer.machine);
    const unsigned shown =
        columns > viewer.settings.start_column ? columns - viewer.settings.start_column : 1;
    std::uint64_t offset = 0;
    if (longest > shown) {
        // Rounded up to whole steps so that the line's end is in view: 105 columns with 80 shown
        // and a step of 10 give 30.
        offset = (longest - shown + COLUMN_STEP - 1) / COLUMN_STEP * COLUMN_STEP;
    }
    viewer.view.horizontal_offset = static_cast<std::uint32_t>(offset);
    viewer.writer.logical_column = static_cast<std::uint32_t>(offset);
    redraw_page(viewer);
}

}  // namespace viewer
