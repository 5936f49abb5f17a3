// S and T: the tab size, asked for in a two-digit field, and tab expansion
// on or off. The expansion itself is done by write_text.
#include "viewer/drawing/redraw.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/prompt_editor.h"
#include "viewer/commands/tab_size.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/messages.h"
#include "settings/settings_block.h"

namespace viewer {

namespace {

constexpr unsigned TAB_SIZE_FIELD_COLUMN = 11;
constexpr std::uint8_t TAB_SIZE_FIELD_LENGTH = 2;

}  // namespace

void tab_size_command(Viewer& viewer) {
    std::uint8_t field[TAB_SIZE_FIELD_LENGTH + 1] = {' ', ' ', 0};
    show_message(viewer, TAB_SIZE_LABEL);
    PromptResult result = edit_prompt(viewer, field, TAB_SIZE_FIELD_LENGTH, TAB_SIZE_FIELD_LENGTH,
                                      viewer.message_row(), TAB_SIZE_FIELD_COLUMN, true);
    if (result.key == console::KEY_ENTER) {
        TabSizeChoice choice = tab_size_from_field(field, result.length);
        if (choice.taken) {
            viewer.settings.tab_size = choice.size;
            viewer.settings_changed = 1;
        }
    }
    redraw_frame_lines(viewer);
    redraw_page(viewer);
}

void tabs_toggle_command(Viewer& viewer) {
    viewer.commands.tabs_expanded = static_cast<std::uint8_t>(1 - viewer.commands.tabs_expanded);
    redraw_page(viewer);
}

}  // namespace viewer
