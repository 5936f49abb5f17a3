#include "viewer/commands/arriving_input.h"

#include "console/keyboard.h"
#include "console/video.h"
#include "pc/host_services.h"
#include "viewer/drawing/redraw.h"
#include "viewer/core/messages.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

constexpr char READING_ON_MESSAGE[] = " Reading the input to its end... (any key stops)";
constexpr char STORE_FAILED_MESSAGE[] = " The input could not be kept (disk full?): it ends here.";
constexpr char WAITING_MESSAGE[] = " Waiting for the input to arrive...  Q or Esc quits";

// How long one wait for the input lasts before the keyboard is looked at.
constexpr std::uint32_t WAIT_MS = 100;
// Reading to the end takes big steps; the screen's needs at most a screen
// of characters, so input is never read much further ahead than shown.
constexpr std::uint32_t STEP_TO_END = 1u << 20;

std::uint32_t screen_step(const Viewer& viewer) {
    return console::screen_columns_of(viewer.machine) * viewer.rows_per_page;
}

enum class Stop { ENOUGH, ENDED, KEY, PAUSE };

// Which keys stop a reading: any waiting key while the viewer idles, and
// for a command only one typed since its key was read, so that keys typed
// ahead (the keystroke parameter, a paste) run after it instead.
enum class StopKeys { ANY, TYPED_SINCE_COMMAND };

bool stopped_by_key(Viewer& viewer, StopKeys keys) {
    if (viewer.machine.input_ended()) {
        return true;
    }
    return keys == StopKeys::ANY ? console::key_available(viewer.machine) != 0
                                 : console::key_typed_since_command(viewer.machine);
}

// One wait for more input, and the index grown by what came.
pc::ReadOnResult read_on_once(Viewer& viewer, std::uint32_t step) {
    pc::ReadOnResult result = pc::read_on(viewer.machine, viewer.text_handle, step, WAIT_MS);
    if (result.added > 0) {
        // What came is little (a screen, or a step): indexed at once.
        extend_page_index(viewer);
        index_lines(viewer, ~LineNumber{0});
    }
    if (result.ended) {
        viewer.input_arriving = false;
    }
    if (result.store_failed) {
        show_message(viewer, STORE_FAILED_MESSAGE);
        console::read_key(viewer.machine);
        redraw_frame_lines(viewer);
    }
    if (result.fault != pc::SourceFault::NONE && result.ended) {
        // What decoded is shown first, then why there is no more.
        redraw_page(viewer);
        update_title(viewer);
        show_message(viewer, result.fault == pc::SourceFault::DAMAGED ? DAMAGED_INPUT_MESSAGE
                                                                      : CUT_SHORT_INPUT_MESSAGE);
        console::read_key(viewer.machine);
        redraw_frame_lines(viewer);
    }
    return result;
}

// The visible rows that are still empty got lines: they are drawn.
void show_new_lines(Viewer& viewer, LineNumber lines_before) {
    if (lines_before < viewer.view.top_line + viewer.rows_per_page) {
        redraw_page(viewer);
    }
    update_title(viewer);
    viewer.machine.present();
}

// some_came: input came already, so a pause in it ends a read that stops
// at a pause.
Stop read_on_until(Viewer& viewer, std::uint64_t lines, std::uint32_t step, bool stop_at_pause, bool show,
                   StopKeys keys = StopKeys::TYPED_SINCE_COMMAND, bool some_came = false) {
    for (;;) {
        if (viewer.total_lines >= lines) {
            return Stop::ENOUGH;
        }
        if (!viewer.input_arriving) {
            return Stop::ENDED;
        }
        // A key stops the reading; so does the end of the terminal's input
        // (it was closed, or a signal ends the viewer).
        if (stopped_by_key(viewer, keys)) {
            return Stop::KEY;
        }
        LineNumber lines_before = viewer.total_lines;
        pc::ReadOnResult result = read_on_once(viewer, step);
        if (result.added == 0 && stop_at_pause && some_came) {
            return Stop::PAUSE;
        }
        some_came = some_came || result.added > 0;
        if (show && viewer.total_lines != lines_before) {
            show_new_lines(viewer, lines_before);
        }
    }
}

std::uint64_t screen_end(const Viewer& viewer) {
    return static_cast<std::uint64_t>(viewer.view.top_line) + viewer.rows_per_page;
}

}  // namespace

void read_on_first_screen(Viewer& viewer) {
    // Asking for nothing tells a file on disk (ended at once) from input.
    viewer.input_arriving = !pc::read_on(viewer.machine, viewer.text_handle, 0, 0).ended;
    if (!viewer.input_arriving) {
        return;
    }
    // A writer that is there gives its first bytes within one wait; one
    // that is not (a FIFO nobody opened yet, a command still thinking) is
    // waited for with the frame and a note on the screen, and the keys
    // work meanwhile.
    const pc::ReadOnResult first = read_on_once(viewer, screen_step(viewer));
    if (first.added == 0 && viewer.input_arriving && !stopped_by_key(viewer, StopKeys::TYPED_SINCE_COMMAND)) {
        redraw_frame_lines(viewer);
        show_message(viewer, WAITING_MESSAGE);
        viewer.machine.present();
    }
    read_on_until(viewer, screen_end(viewer), screen_step(viewer), true, false, StopKeys::TYPED_SINCE_COMMAND,
                  first.added > 0);
}

void follow_arriving_input(Viewer& viewer) {
    if (viewer.input_arriving && viewer.total_lines < screen_end(viewer)) {
        read_on_until(viewer, screen_end(viewer), screen_step(viewer), false, true, StopKeys::ANY);
    }
}

void read_on_for_lines(Viewer& viewer, std::uint64_t lines) {
    if (viewer.input_arriving) {
        read_on_until(viewer, lines, screen_step(viewer), false, false);
    }
}

bool read_on_a_while(Viewer& viewer) {
    if (!viewer.input_arriving) {
        return false;
    }
    const std::uint32_t lines_before = viewer.total_lines;
    read_on_once(viewer, STEP_TO_END);
    return viewer.total_lines != lines_before;
}

bool read_on_to_end(Viewer& viewer) {
    if (!viewer.input_arriving) {
        return true;
    }
    show_message(viewer, READING_ON_MESSAGE);
    Stop stop = read_on_until(viewer, UINT64_MAX, STEP_TO_END, false, true);
    if (stop == Stop::KEY) {
        console::drop_keys_typed_since_command(viewer.machine);
    }
    redraw_frame_lines(viewer);
    return stop != Stop::KEY;
}

}  // namespace viewer
