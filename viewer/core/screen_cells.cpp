/*
 * Turns the viewer's drawing requests into BIOS video calls on the machine, narrowing rows,
 * columns and counts to the widths those calls take. Nothing is kept between calls, and both
 * scrolls ask for the screen width anew each time.
 */
#include "viewer/core/screen_cells.h"

#include "console/video.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

void put_cells(Viewer& viewer, unsigned row, unsigned column, std::uint8_t glyph, std::uint8_t attr,
               unsigned count) {
    // Returns before the cursor is moved, so an empty run has no effect at all.
    if (count == 0) {
        return;
    }
    // The character write takes no position and starts at the cursor, so the cursor must be placed
    // first.
    viewer.machine.bios_set_cursor_position(0, static_cast<std::uint8_t>(row),
                                            static_cast<std::uint8_t>(column));
    viewer.machine.bios_write_char_attr(glyph, attr, static_cast<std::uint16_t>(count));
}

void scroll_window_up(Viewer& viewer, unsigned first_row, unsigned last_row, unsigned lines,
                      std::uint8_t attr) {
    // The right edge is inclusive and counted from 0: 79 on an 80-column screen.
    viewer.machine.bios_scroll_up(static_cast<std::uint8_t>(lines), attr,
                                  static_cast<std::uint8_t>(first_row), 0,
                                  static_cast<std::uint8_t>(last_row),
                                  static_cast<std::uint8_t>(console::screen_columns_of(viewer.machine) - 1));
}

void scroll_window_down(Viewer& viewer, unsigned first_row, unsigned last_row, unsigned lines,
                        std::uint8_t attr) {
    viewer.machine.bios_scroll_down(
        static_cast<std::uint8_t>(lines), attr, static_cast<std::uint8_t>(first_row), 0,
        static_cast<std::uint8_t>(last_row),
        static_cast<std::uint8_t>(console::screen_columns_of(viewer.machine) - 1));
}

}  // namespace viewer
