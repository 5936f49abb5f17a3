// ?: the help page. It is laid out for 25 rows, so a taller screen goes to
// the standard mode while it is shown and back afterwards.
#include "console/keyboard.h"
#include "console/video.h"
#include "settings/settings_block.h"
#include "viewer/drawing/redraw.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/help_page.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// The colour keys are refused while hues are on and colour changing is
// disabled, so the page does not offer them then.
bool colour_keys_refused(const Viewer& viewer) {
    return viewer.settings.hue_state == 1 && viewer.settings.colour_change_disabled == 1;
}

void draw_rules(Viewer& viewer) {
    for (std::uint8_t row : HELP_RULE_ROWS) {
        viewer.machine.bios_set_cursor_position(0, row, HELP_RULE_COLUMN);
        viewer.machine.bios_write_char_attr(HELP_RULE_CHARACTER, viewer.settings.text_attr, HELP_RULE_LENGTH);
    }
}

void draw_entries(Viewer& viewer) {
    std::size_t count = HELP_PAGE.size();
    if (colour_keys_refused(viewer)) {
        count -= HELP_COLOUR_ENTRIES;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const HelpEntry& entry = HELP_PAGE[i];
        if (is_help_frame_row(entry.row)) {
            clear_row(viewer, entry.row, viewer.settings.message_attr);
            write_string(viewer, entry.row, entry.column, viewer.settings.message_attr, entry.text);
        } else {
            write_string(viewer, entry.row, entry.column, viewer.settings.text_attr, entry.text);
        }
    }
}

}  // namespace

void help_command(Viewer& viewer) {
    console::enter_standard_rows(viewer.machine, viewer.row_state, viewer.settings.text_attr);
    draw_rules(viewer);
    draw_entries(viewer);
    console::read_key(viewer.machine);
    if (viewer.row_state.extra_rows != 0) {
        console::enter_extended_rows(viewer.machine, viewer.row_state, viewer.settings.text_attr);
    }
    redraw_frame_lines(viewer);
    redraw_page(viewer);
}

}  // namespace viewer
