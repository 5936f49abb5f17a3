// The settings template of the customizer and the block of the delivered
// viewer, field by field as the settings table gives them.
#include "settings/data_image.h"
#include "settings/settings_block.h"

namespace settings {
namespace {

constexpr std::uint16_t DELIVERED_PATTERN_BYTES = 167;

}  // namespace

SettingsBlock template_settings() {
    SettingsBlock b;
    b.pattern_bytes = 0;
    b.file_slot_table_offset = 0;
    b.pattern_count = 0;
    // This is a plain starting number, 16,000 bytes, and not a result of keep_paragraphs_for.
    b.keep_paragraphs = 1000;
    b.save_marker = fresh_save_marker();
    b.text_attr = 0x70;
    b.message_attr = 0x20;
    b.find_attr = 0x0A;
    b.hue_state = HUE_ON;
    b.colour_change_disabled = 0;
    b.tab_size = 8;
    b.alt_text_attr = 0x00;
    b.alt_message_attr = 0x00;
    b.alt_find_attr = 0x00;
    b.standard_video_mode = 0;
    b.find_row = 9;
    b.find_line_row = 0;
    b.default_text_attr = 0x70;
    b.default_message_attr = 0x20;
    b.default_find_attr = 0x0A;
    b.start_column = 1;
    b.default_file_name = {};
    return b;
}

SettingsBlock delivered_settings() {
    SettingsBlock b;
    b.pattern_bytes = DELIVERED_PATTERN_BYTES;
    // Derived from the same length as pattern_bytes, because the table lies behind the list and
    // moves when the list's length changes.
    b.file_slot_table_offset = file_slot_table_offset_for(DELIVERED_PATTERN_BYTES);
    b.pattern_count = 16;
    // keep_paragraphs_for gives 622 for file lengths from 9,920 to 9,935 bytes.
    b.keep_paragraphs = 622;
    b.save_marker = fresh_save_marker();
    b.text_attr = 0xF0;
    b.message_attr = 0x3F;
    b.find_attr = 0x0B;
    // This state, the switch below and the tab size stay within the limits of sound_saved_span, so
    // a span saved from this block passes it.
    b.hue_state = HUE_ASK;
    b.colour_change_disabled = 1;
    b.tab_size = 8;
    b.alt_text_attr = 0xF0;
    b.alt_message_attr = 0x3F;
    b.alt_find_attr = 0x0B;
    b.standard_video_mode = 0;  // #R: A, the rows as found
    b.find_row = 7;
    b.find_line_row = 1;
    b.default_text_attr = 0xF0;
    b.default_message_attr = 0x3F;
    b.default_find_attr = 0x0B;
    b.start_column = 1;
    const char name[] = "TINTARY.DOC";
    b.default_file_name = {};
    // The name has 11 characters, so the twelfth byte keeps its zero. The loop stops at the
    // literal's end and not at the array's, so a replacement name must not exceed 12 characters.
    for (std::size_t i = 0; name[i] != 0; ++i)
        b.default_file_name[i] = static_cast<std::uint8_t>(name[i]);
    return b;
}

}  // namespace settings
