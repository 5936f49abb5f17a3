// Ctrl+F: follow the end of a file that grows, as a log is watched, until
// any key; that key is used up.
#include "console/keyboard.h"
#include "pc/host_services.h"
#include "viewer/drawing/redraw.h"
#include "viewer/commands/arriving_input.h"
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

// The last full screen of the file: its last line in the bottom row, or
// the first line at the top of a file shorter than the screen.
void show_last_screen(Viewer& viewer) {
    const std::uint64_t lines = viewer.total_lines;
    const std::uint64_t top = lines > viewer.rows_per_page ? lines - viewer.rows_per_page : 0;
    viewer.view.top_page = static_cast<std::uint32_t>(top / viewer.rows_per_page);
    viewer.view.top_line_in_page = static_cast<std::uint32_t>(top % viewer.rows_per_page);
    recompute_top_line(viewer);
    redraw_page(viewer);
    update_title(viewer);
    // Shown at once: input that arrives is waited for without a wait for a
    // key, which would show it.
    viewer.machine.present();
}

// Input that still arrives is read as it comes; a file on disk is looked
// at every FOLLOW_POLL_MS. True when the file has more lines.
bool file_grew(Viewer& viewer) {
    return viewer.input_arriving ? read_on_a_while(viewer) : extend_page_index(viewer);
}

bool key_ends_following(Viewer& viewer) {
    if (viewer.machine.input_ended()) {
        return true;
    }
    // A wait for arriving input ended at a key already.
    return viewer.input_arriving ? console::key_available(viewer.machine) != 0
                                 : pc::wait_for_key(viewer.machine, FOLLOW_POLL_MS);
}

}  // namespace

void follow_command(Viewer& viewer) {
    // A file not yet indexed is read to its end first; a key stops that.
    if (!index_to_end(viewer)) {
        return;
    }
    show_message(viewer, FOLLOWING_MESSAGE);
    for (bool first = true;; first = false) {
        if (file_grew(viewer) || first) {
            index_lines(viewer, ~LineNumber{0});
            show_last_screen(viewer);
        }
        if (key_ends_following(viewer)) {
            break;
        }
    }
    console::read_key(viewer.machine);
    redraw_frame_lines(viewer);
}

}  // namespace viewer
