// Row drawing: which colouring a line takes, and its runs through the text
// writer.
#include "viewer/drawing/row_rendering.h"

#include <algorithm>

#include "settings/pattern_record.h"
#include "viewer/drawing/find_marks.h"
#include "settings/settings_block.h"
#include "viewer/matching/line_matcher.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_cells.h"
#include "viewer/core/text_writer.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/visible_line.h"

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

bool is_find_hit_line(const Viewer& viewer, LineNumber line_number) {
    return viewer.commands.find_highlight == 1 && line_number == viewer.commands.find_hit_line;
}

RowColouring colour_line(const Viewer& viewer, const Line& line, LineNumber line_number) {
    const settings::SettingsBlock& block = viewer.settings;
    if (is_find_hit_line(viewer, line_number)) {
        return plain_colouring(line.length, block.find_attr);
    }
    if (line.length != 0 && block.pattern_count != 0 && block.hue_state == settings::HUE_ON) {
        // The matcher asks only whether a line is among the first few: a
        // later one may pass as the last 32-bit number.
        const std::uint32_t matcher_line =
            line_number < UINT32_MAX ? static_cast<std::uint32_t>(line_number) : UINT32_MAX;
        return match_line(viewer.prepared_patterns, line.text, static_cast<std::uint16_t>(line.length),
                          matcher_line, block.text_attr);
    }
    return plain_colouring(line.length, block.text_attr);
}

void draw_runs(Viewer& viewer, const Line& line, const RowColouring& colouring, unsigned row) {
    unsigned screen_column = viewer.settings.start_column;
    std::uint32_t begin = 0;
    for (unsigned i = 0; i < colouring.runs.count && screen_column < viewer.writer.right_edge; ++i) {
        const ColourRun& run = colouring.runs.runs[i];
        std::uint32_t end = std::min<std::uint32_t>(run.end, line.length);
        // Characters with looks of their own are written a look at a time,
        // over the run's colour.
        while (begin < end && screen_column < viewer.writer.right_edge) {
            std::uint32_t part_end = end;
            std::uint8_t attr = run.attr;
            if (line.looks != nullptr) {
                part_end = begin + 1;
                while (part_end < end && line.looks[part_end] == line.looks[begin]) {
                    ++part_end;
                }
                attr = attribute_of_look(line.looks[begin], run.attr);
            }
            screen_column = write_text(viewer, line.text + begin, part_end - begin, attr, row, screen_column);
            begin = part_end;
        }
    }
}

// The runs again, each cut where a mark of the search from here begins or
// ends, the marked stretches in the mark's colour.
void draw_marked_runs(Viewer& viewer, const Line& line, const RowColouring& colouring, unsigned row) {
    unsigned screen_column = viewer.settings.start_column;
    std::uint32_t at = 0;
    FindMark mark = next_find_mark(viewer, line.text, line.length, 0);
    for (unsigned i = 0; i < colouring.runs.count && screen_column < viewer.writer.right_edge; ++i) {
        const ColourRun& run = colouring.runs.runs[i];
        const std::uint32_t end = std::min<std::uint32_t>(run.end, line.length);
        while (at < end && screen_column < viewer.writer.right_edge) {
            const bool in_mark = mark.found && mark.begin <= at;
            const std::uint32_t until = !mark.found ? end : std::min(end, in_mark ? mark.end : mark.begin);
            const std::uint8_t attr = in_mark ? mark_attr(viewer, run.attr) : run.attr;
            screen_column = write_text(viewer, line.text + at, until - at, attr, row, screen_column);
            at = until;
            if (in_mark && at >= mark.end) {
                mark = next_find_mark(viewer, line.text, line.length, mark.end);
            }
        }
    }
}

}  // namespace

void draw_rows(Viewer& viewer, unsigned first_screen_row, unsigned count) {
    LineNumber line_number = viewer.view.top_line;
    for (unsigned row = first_screen_row; row < first_screen_row + count; ++row, ++line_number) {
        Line line = read_shown_line(viewer);
        if (line.end_of_file) {
            break;
        }
        // The find highlight covers the hit's line in its one colour.
        if (is_find_hit_line(viewer, line_number)) {
            line.looks = nullptr;
        }
        RowColouring colouring = colour_line(viewer, line, line_number);
        start_row_text(viewer, colouring.has_graphics_attr, colouring.graphics_attr);
        put_cells(viewer, row, 0, ' ', colouring.row_attr, viewer.writer.right_edge);
        if (viewer.commands.find_marks == 1) {
            draw_marked_runs(viewer, line, colouring, row);
        } else {
            draw_runs(viewer, line, colouring, row);
        }
    }
    // Title, legend and messages are written from here on.
    start_frame_text(viewer);
}

}  // namespace viewer
