// Row drawing: which colouring a line takes, and its runs through the text
// writer.
#include "viewer/drawing/row_rendering.h"

#include <algorithm>

#include "settings/pattern_record.h"
#include "settings/settings_block.h"
#include "viewer/matching/line_matcher.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_cells.h"
#include "viewer/core/text_writer.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// One run over the whole line, the row cleared in the same attribute.
RowColouring plain_colouring(std::uint32_t length, std::uint8_t attr) {
    RowColouring colouring;
    colouring.runs.runs[0] = ColourRun{static_cast<std::uint16_t>(length), attr};
    colouring.runs.count = 1;
    colouring.row_attr = attr;
    return colouring;
}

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

void draw_runs(Viewer& viewer, const Line& line, const RowColouring& colouring, unsigned row) {
    unsigned screen_column = viewer.settings.start_column;
    std::uint32_t begin = 0;
    for (unsigned i = 0; i < colouring.runs.count && screen_column < viewer.writer.right_edge; ++i) {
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
    std::uint32_t line_number = viewer.view.top_line;
    for (unsigned row = first_screen_row; row < first_screen_row + count; ++row, ++line_number) {
        Line line = read_line(viewer);
        if (line.end_of_file) {
            break;
        }
        RowColouring colouring = colour_line(viewer, line, line_number);
        start_row_text(viewer, colouring.has_graphics_attr, colouring.graphics_attr);
        put_cells(viewer, row, 0, ' ', colouring.row_attr, viewer.writer.right_edge);
        draw_runs(viewer, line, colouring, row);
    }
    // Title, legend and messages are written from here on.
    start_frame_text(viewer);
}

}  // namespace viewer
