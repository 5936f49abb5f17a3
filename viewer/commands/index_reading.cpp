#include "viewer/commands/index_reading.h"

#include "console/keyboard.h"
#include "pc/platform_limits.h"
#include "viewer/core/messages.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// What was drawn is shown before a long piece of work.
void show_screen_now(pc::Machine& machine) {
    if (!pc::SCREEN_SHOWS_AS_WRITTEN) {
        machine.present();
    }
}

}  // namespace

void index_between_keys(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    // Keys already waiting run first, and nothing more is asked of the
    // keyboard for them.
    if (page_index_complete(viewer) || console::waiting_key_count(machine) != 0 ||
        console::key_available(machine) != 0) {
        return;
    }
    // What the last command drew is shown before the file is read on.
    show_screen_now(machine);
    while (!page_index_complete(viewer)) {
        if (console::key_available(machine) != 0 || machine.input_ended()) {
            return;
        }
        index_slice(viewer);
    }
    update_title(viewer);
}

bool index_to_end(Viewer& viewer) {
    if (page_index_complete(viewer)) {
        return true;
    }
    pc::Machine& machine = viewer.machine;
    show_message(viewer, READING_FILE_MESSAGE);
    show_screen_now(machine);
    bool stopped = false;
    while (!page_index_complete(viewer) && !stopped) {
        // Only a key typed since End stops it: keys typed ahead run after it.
        stopped = machine.input_ended() || console::key_typed_since_command(machine);
        if (!stopped) {
            index_slice(viewer);
        }
    }
    if (stopped) {
        console::drop_keys_typed_since_command(machine);
    }
    redraw_frame_lines(viewer);
    return !stopped;
}

}  // namespace viewer
