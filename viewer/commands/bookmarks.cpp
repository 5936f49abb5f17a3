// B, J and W: one bookmark that saves, restores or exchanges the whole view;
// and Alt+L, the way back from the last L. Whether a bookmark exists is told
// by the legend's indicator, so the legend and the commands cannot disagree.
#include <utility>

#include "viewer/drawing/redraw.h"
#include "viewer/commands/commands.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

void set_bookmark_command(Viewer& viewer) {
    viewer.commands.bookmark = viewer.view;
    set_bookmark_indicator(viewer, "JW");
    redraw_frame_lines(viewer);
}

void jump_bookmark_command(Viewer& viewer) {
    if (!bookmark_exists(viewer)) {
        return;
    }
    viewer.view = viewer.commands.bookmark;
    redraw_page(viewer);
}

void swap_bookmark_command(Viewer& viewer) {
    if (!bookmark_exists(viewer)) {
        return;
    }
    std::swap(viewer.view, viewer.commands.bookmark);
    redraw_page(viewer);
}

void return_mark_command(Viewer& viewer) {
    if (viewer.commands.return_mark_set == 0) {
        return;
    }
    viewer.view = viewer.commands.return_mark;
    redraw_page(viewer);
}

}  // namespace viewer
