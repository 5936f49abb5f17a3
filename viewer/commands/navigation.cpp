// Movement: each command changes the ViewPosition and redraws. Up and Down
// scroll the window by one row and draw only the row that enters; the others
// redraw the whole window.
#include "viewer/drawing/redraw.h"
#include "viewer/commands/navigation.h"

#include "viewer/commands/arriving_input.h"
#include "viewer/commands/index_reading.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer/commands/commands.h"

namespace viewer {

namespace {

// Right stops here: far beyond any line's width (4,096 characters with
// tabs of up to 255 columns), and far from wrapping the 32-bit offset.
constexpr std::uint32_t MAX_HORIZONTAL_OFFSET = 4096u * 256u;

void set_horizontal_offset(Viewer& viewer, std::uint32_t offset) {
    viewer.view.horizontal_offset = offset;
    // The title and message lines must show from their first character.
    viewer.writer.logical_column = offset;
}

}  // namespace

void recompute_top_line(Viewer& viewer) {
    viewer.view.top_line = viewer.view.top_page * viewer.rows_per_page + viewer.view.top_line_in_page;
}

void line_up(Viewer& viewer) {
    ViewPosition& view = viewer.view;
    if (view.top_line == 0) {
        return;
    }
    view.top_line -= 1;
    if (view.top_line_in_page == 0) {
        view.top_line_in_page = viewer.rows_per_page;
        view.top_page -= 1;
    }
    view.top_line_in_page -= 1;
    scroll_in_above(viewer);
}

void line_down(Viewer& viewer) {
    ViewPosition& view = viewer.view;
    // The line that enters at the bottom may still be arriving.
    read_on_for_lines(viewer, view.top_line + viewer.rows_per_page + 1);
    index_lines(viewer, view.top_line + viewer.rows_per_page + 1);
    if (view.top_line + 1 >= viewer.total_lines) {
        return;
    }
    scroll_in_below(viewer);
    view.top_line += 1;
    view.top_line_in_page += 1;
    if (view.top_line_in_page == viewer.rows_per_page) {
        view.top_line_in_page = 0;
        view.top_page += 1;
    }
    if (viewer.top_line_printing != 0) {
        print_top_line_command(viewer);
    }
}

void page_down(Viewer& viewer) {
    ViewPosition& view = viewer.view;
    // The next page, as much of it as is arriving or indexed.
    const LineNumber next_page_end = (view.top_page + 2) * viewer.rows_per_page;
    read_on_for_lines(viewer, next_page_end);
    index_lines(viewer, next_page_end);
    if (view.top_page >= viewer.last_page) {
        // On the last page the file may have grown since it was indexed.
        if (!extend_page_index(viewer)) {
            return;
        }
        index_lines(viewer, next_page_end);
        if (view.top_page >= viewer.last_page) {
            redraw_page(viewer);
            return;
        }
    }
    view.top_page += 1;
    if (view.top_page == viewer.last_page) {
        view.top_line_in_page = 0;
    }
    recompute_top_line(viewer);
    redraw_page(viewer);
}

void page_up(Viewer& viewer) {
    ViewPosition& view = viewer.view;
    if (view.top_page == 0) {
        if (view.top_line_in_page == 0) {
            return;
        }
        view.top_line_in_page = 0;
    } else {
        view.top_page -= 1;
    }
    recompute_top_line(viewer);
    redraw_page(viewer);
}

void go_home(Viewer& viewer) {
    viewer.view.top_page = 0;
    viewer.view.top_line = 0;
    viewer.view.top_line_in_page = 0;
    set_horizontal_offset(viewer, 0);
    redraw_page(viewer);
}

void go_end(Viewer& viewer) {
    if (!read_on_to_end(viewer)) {
        return;
    }
    // The end is the file's end as it is now: a scan under way reaches the
    // length the file had when it began, and what came since is taken in
    // after it.
    for (int round = 0; round < 2; ++round) {
        extend_page_index(viewer);
        if (!index_to_end(viewer)) {
            return;
        }
    }
    viewer.view.top_page = viewer.last_page;
    viewer.view.top_line_in_page = 0;
    recompute_top_line(viewer);
    redraw_page(viewer);
}

void scroll_left(Viewer& viewer) {
    std::uint32_t offset = viewer.view.horizontal_offset;
    if (offset == 0) {
        return;
    }
    set_horizontal_offset(viewer, offset < COLUMN_STEP ? 0 : offset - COLUMN_STEP);
    redraw_page(viewer);
}

void scroll_right(Viewer& viewer) {
    std::uint32_t offset = viewer.view.horizontal_offset;
    if (offset + COLUMN_STEP > MAX_HORIZONTAL_OFFSET) {
        return;
    }
    set_horizontal_offset(viewer, offset + COLUMN_STEP);
    redraw_page(viewer);
}

void column_one(Viewer& viewer) {
    set_horizontal_offset(viewer, 0);
    redraw_page(viewer);
}

}  // namespace viewer
