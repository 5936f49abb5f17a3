// R: between the standard 25-line screen and the taller mode of an EGA or
// VGA. Pages are counted in screen rows, so the page index is built again
// and everything that points into the old pages is dropped.
#include "console/video.h"
#include "settings/settings_block.h"
#include "viewer/drawing/redraw.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/find.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

void switch_row_mode(Viewer& viewer) {
    if (viewer.row_state.extra_rows != 0) {
        console::set_standard_mode(viewer.machine);
    } else if (!console::set_extended_rows(viewer.machine)) {
        console::set_standard_mode(viewer.machine);
    }
    console::select_rows(viewer.machine, viewer.row_state, viewer.settings.standard_video_mode,
                         viewer.settings.text_attr);
    viewer.rows_per_page = viewer.row_state.rows_per_page;
    note_screen_layout(viewer);
}

// Bookmarks name pages of the old size; the find history holds file
// offsets and the highlight a line number, so those stay.
void drop_page_marks(Viewer& viewer) {
    set_bookmark_indicator(viewer, "  ");
    viewer.commands.return_mark_set = 0;
}

}  // namespace

void rows_command(Viewer& viewer) {
    viewer.rows_per_page = STANDARD_ROWS_PER_PAGE;
    switch_row_mode(viewer);
    reset_page_index(viewer);
    viewer.writer.logical_column = 0;
    rewind_text_file(viewer);
    start_page_index(viewer);
    drop_page_marks(viewer);
    redraw_page(viewer);
    redraw_frame_lines(viewer);
}

void note_screen_layout(Viewer& viewer) {
    viewer.laid_out_rows = static_cast<unsigned>(console::screen_rows_of(viewer.machine));
    viewer.laid_out_columns = console::screen_columns_of(viewer.machine);
}

bool screen_size_changed(Viewer& viewer) {
    return viewer.laid_out_rows != static_cast<unsigned>(console::screen_rows_of(viewer.machine)) ||
           viewer.laid_out_columns != console::screen_columns_of(viewer.machine);
}

void follow_screen_size(Viewer& viewer) {
    const LineNumber top_line = viewer.view.top_line;
    const std::uint32_t horizontal_offset = viewer.view.horizontal_offset;
    // The mode in force, set again on the screen as it now is.
    console::select_rows(viewer.machine, viewer.row_state, 0, viewer.settings.text_attr);
    viewer.rows_per_page = viewer.row_state.rows_per_page;
    note_screen_layout(viewer);
    reset_page_index(viewer);
    start_page_index(viewer);
    index_lines(viewer, top_line + 1);
    // The same top line, on the page it now falls in.
    if (top_line < viewer.total_lines) {
        viewer.view.top_page = top_line / viewer.rows_per_page;
        viewer.view.top_line_in_page = top_line % viewer.rows_per_page;
        viewer.view.top_line = top_line;
    }
    viewer.view.horizontal_offset = horizontal_offset;
    viewer.writer.logical_column = horizontal_offset;
    drop_page_marks(viewer);
    redraw_page(viewer);
    redraw_frame_lines(viewer);
}

}  // namespace viewer
