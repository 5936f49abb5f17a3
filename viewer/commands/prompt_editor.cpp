// edit_prompt: draws the field, reads keys and reads the Insert state after
// each, and leaves the key table to prompt_field.
#include "viewer/commands/prompt_editor.h"

#include <algorithm>

#include "console/keyboard.h"
#include "console/video.h"
#include "settings/settings_block.h"
#include "viewer/commands/prompt_history.h"
#include "viewer/core/text_writer.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

constexpr std::uint8_t BLANK = ' ';

void clear_field(Viewer& viewer, unsigned row, unsigned column, std::uint8_t width) {
    viewer.machine.bios_set_cursor_position(0, static_cast<std::uint8_t>(row),
                                            static_cast<std::uint8_t>(column));
    viewer.machine.bios_write_char_attr(BLANK, viewer.settings.message_attr, width);
}

// The buffer from first_visible to its terminator; write_text stops at the
// screen's right edge when the field is narrower than its text.
void draw_field(Viewer& viewer, const PromptField& field, unsigned row, unsigned column) {
    const std::uint8_t* from = field.buffer + (field.first_visible - 1);
    std::size_t count = static_cast<std::size_t>(field.max_length - field.first_visible + 1);
    write_text(viewer, from, count, viewer.settings.message_attr, row, column);
    viewer.machine.bios_set_cursor_position(
        0, static_cast<std::uint8_t>(row),
        static_cast<std::uint8_t>(column + field.cursor - field.first_visible));
}

// Up and Down walk the history; true when the key was one of them.
bool recall_key(PromptField& field, std::uint16_t key, PromptHistory& history) {
    const std::uint32_t count = static_cast<std::uint32_t>(history.texts.size());
    if (key == console::KEY_UP && history.recalled < count) {
        if (history.recalled == 0) {
            history.typed.assign(field.buffer, field.buffer + field.text_length);
        }
        ++history.recalled;
    } else if (key == console::KEY_DOWN && history.recalled > 0) {
        --history.recalled;
    } else {
        return key == console::KEY_UP || key == console::KEY_DOWN;
    }
    const std::vector<std::uint8_t>& text =
        history.recalled == 0 ? history.typed : history.texts[count - history.recalled];
    const std::size_t length = std::min<std::size_t>(text.size(), field.max_length);
    std::copy_n(text.begin(), length, field.buffer);
    field.buffer[length] = 0;
    field = open_prompt_field(field.buffer, field.max_length, field.field_width, field.digits_only);
    apply_prompt_key(field, console::KEY_END, false);
    return true;
}

bool insert_on(Viewer& viewer) { return (viewer.machine.bios_shift_flags() & pc::KEYBOARD_FLAG_INSERT) != 0; }

}  // namespace

PromptResult edit_prompt(Viewer& viewer, std::uint8_t* buffer, std::uint8_t max_length,
                         std::uint8_t field_width, unsigned row, unsigned column, bool digits_only,
                         PromptHistory* history) {
    PromptField field = open_prompt_field(buffer, max_length, field_width, digits_only);
    clear_field(viewer, row, column, field_width);
    // The shape follows the Insert state at opening and is not changed again.
    console::show_cursor(viewer.machine, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
    PromptResult result;
    while (true) {
        draw_field(viewer, field, row, column);
        std::uint16_t key = console::read_key(viewer.machine);
        if (history != nullptr && recall_key(field, key, *history)) {
            continue;
        }
        if (apply_prompt_key(field, key, insert_on(viewer)) == PromptStep::CLOSE) {
            result.key = key;
            break;
        }
    }
    console::hide_cursor(viewer.machine);
    result.length = close_prompt_field(field);
    return result;
}

}  // namespace viewer
