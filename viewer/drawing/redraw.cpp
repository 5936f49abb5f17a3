// The text window redrawn: a whole page, or one row entering as the window
// scrolls by one.
#include "viewer/drawing/redraw.h"

#include "viewer/drawing/row_rendering.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

void redraw_page(Viewer& viewer) {
    seek_top_line(viewer);
    clear_text_window(viewer);
    draw_rows(viewer, 1, viewer.rows_per_page);
}

void scroll_in_below(Viewer& viewer) {
    scroll_text_up(viewer);
    ViewPosition& view = viewer.view;
    if (view.top_page >= viewer.last_page) {
        return;  // the entering line lies beyond the end of the file
    }
    // The line that enters at the bottom is the top line's own place in the
    // next page.
    const ViewPosition saved = view;
    view.top_page += 1;
    seek_top_line(viewer);
    view.top_line += viewer.rows_per_page;
    draw_rows(viewer, viewer.rows_per_page, 1);
    view.top_line = saved.top_line;
    view.top_page = saved.top_page;
}

void scroll_in_above(Viewer& viewer) {
    scroll_text_down(viewer);
    seek_top_line(viewer);
    draw_rows(viewer, 1, 1);
}

}  // namespace viewer
