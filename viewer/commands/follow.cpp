// Ctrl+F: follow the end of a file that grows, as a log is watched, until
// any key; that key is used up.
#include "console/keyboard.h"
#include "pc/host_services.h"
#include "viewer/drawing/redraw.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/index_reading.h"
#include "viewer/commands/navigation.h"
#include "viewer/core/messages.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// How often the file's size is looked at while no key comes.
constexpr std::uint32_t FOLLOW_POLL_MS = 250;

}  // namespace

void follow_command(Viewer& viewer) {
    // A file not yet indexed is read to its end first; a key stops that.
    if (!index_to_end(viewer)) {
        return;
    }
    show_message(viewer, FOLLOWING_MESSAGE);
    for (bool first = true;; first = false) {
        if (extend_page_index(viewer) || first) {
            index_lines(viewer, ~LineNumber{0});
            // End: the last page's first line, the title's numbers with it.
            viewer.view.top_page = viewer.last_page;
            viewer.view.top_line_in_page = 0;
            recompute_top_line(viewer);
            redraw_page(viewer);
            update_title(viewer);
        }
        if (pc::wait_for_key(viewer.machine, FOLLOW_POLL_MS) || viewer.machine.input_ended()) {
            break;
        }
    }
    console::read_key(viewer.machine);
    redraw_frame_lines(viewer);
}

}  // namespace viewer
