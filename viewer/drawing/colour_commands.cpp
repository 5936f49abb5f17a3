// H, F1 to F6 and F9: the commands that change the working attributes.
#include "viewer/drawing/redraw.h"
#include "viewer/drawing/colour_commands.h"

#include <utility>

#include "console/keyboard.h"
#include "settings/settings_block.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

void redraw_all(Viewer& viewer) {
    redraw_frame_lines(viewer);
    redraw_page(viewer);
}

// Adds 1 to one nibble of the attribute, wrapping from 15 to 0.
std::uint8_t step_nibble(std::uint8_t attr, bool high) {
    if (high) {
        return static_cast<std::uint8_t>((attr + 0x10) & 0xFF);
    }
    return static_cast<std::uint8_t>((attr & 0xF0) | ((attr + 1) & 0x0F));
}

}  // namespace

void toggle_hues(Viewer& viewer) {
    settings::SettingsBlock& block = viewer.settings;
    block.hue_state ^= 1;
    viewer.settings_changed = 1;
    if (block.colour_change_disabled == 1) {
        // Two attribute sets: one for hues on, one for hues off.
        std::swap(block.text_attr, block.alt_text_attr);
        std::swap(block.message_attr, block.alt_message_attr);
        std::swap(block.find_attr, block.alt_find_attr);
    }
    set_hue_indicator(viewer, block.hue_state != 0 ? HUES_ON_INDICATOR : HUES_OFF_INDICATOR);
    redraw_all(viewer);
}

void step_colour(Viewer& viewer, std::uint16_t key_code) {
    settings::SettingsBlock& block = viewer.settings;
    if ((block.hue_state & block.colour_change_disabled) != 0) {
        return;  // refused silently: no message, no redraw
    }
    unsigned step = static_cast<unsigned>(key_code - console::KEY_F1);  // 0 to 5
    std::uint8_t* targets[3] = {&block.text_attr, &block.message_attr, &block.find_attr};
    std::uint8_t& attr = *targets[(step / 2) % 3];
    attr = step_nibble(attr, step % 2 == 1);
    viewer.settings_changed = 1;
    redraw_all(viewer);
}

void default_colours(Viewer& viewer) {
    settings::SettingsBlock& block = viewer.settings;
    block.text_attr = block.default_text_attr;
    block.message_attr = block.default_message_attr;
    block.find_attr = block.default_find_attr;
    viewer.settings_changed = 1;
    redraw_all(viewer);
}

}  // namespace viewer
