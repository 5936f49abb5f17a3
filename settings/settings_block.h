// The settings block: the one record the customizer writes into a new viewer
// and the viewer reads from its own program file.
//
//   offset  width  field
//   0       2      pattern_bytes            length of the pattern list
//   2       2      file_slot_table_offset   data image offset of the FileSlot table
//   4       2      pattern_count            records in the pattern list, 0..30
//   6       2      keep_paragraphs          memory kept at start-up, in paragraphs
//   8       4      save_marker              EE EE EE 00
//   12      1      text_attr                --+
//   13      1      message_attr               |
//   14      1      find_attr                  |  the nine fields saved on exit,
//   15      1      hue_state                  |  directly behind the marker
//   16      1      colour_change_disabled     |
//   17      1      tab_size                   |
//   18      1      alt_text_attr              |
//   19      1      alt_message_attr           |
//   20      1      alt_find_attr            --+
//   21      1      standard_video_mode
//   22      2      find_row
//   24      2      find_line_row
//   26      1      default_text_attr
//   27      1      default_message_attr
//   28      1      default_find_attr
//   29      1      start_column
//   30      12     default_file_name        zero-padded, no zero when 12 long
//   42      ...    pattern list (pattern_bytes bytes), then the FileSlot table
//
// 16-bit fields are little-endian. The block is read and written byte by
// byte, so a block read and written back is the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace settings {

inline constexpr std::size_t FIXED_PART_SIZE = 42;

// Offsets of the fields from the first byte of the block.
inline constexpr std::size_t OFFSET_PATTERN_BYTES = 0;
inline constexpr std::size_t OFFSET_FILE_SLOT_TABLE_OFFSET = 2;
inline constexpr std::size_t OFFSET_PATTERN_COUNT = 4;
inline constexpr std::size_t OFFSET_KEEP_PARAGRAPHS = 6;
inline constexpr std::size_t OFFSET_SAVE_MARKER = 8;
inline constexpr std::size_t OFFSET_TEXT_ATTR = 12;
inline constexpr std::size_t OFFSET_MESSAGE_ATTR = 13;
inline constexpr std::size_t OFFSET_FIND_ATTR = 14;
inline constexpr std::size_t OFFSET_HUE_STATE = 15;
inline constexpr std::size_t OFFSET_COLOUR_CHANGE_DISABLED = 16;
inline constexpr std::size_t OFFSET_TAB_SIZE = 17;
inline constexpr std::size_t OFFSET_ALT_TEXT_ATTR = 18;
inline constexpr std::size_t OFFSET_ALT_MESSAGE_ATTR = 19;
inline constexpr std::size_t OFFSET_ALT_FIND_ATTR = 20;
inline constexpr std::size_t OFFSET_STANDARD_VIDEO_MODE = 21;
inline constexpr std::size_t OFFSET_FIND_ROW = 22;
inline constexpr std::size_t OFFSET_FIND_LINE_ROW = 24;
inline constexpr std::size_t OFFSET_DEFAULT_TEXT_ATTR = 26;
inline constexpr std::size_t OFFSET_DEFAULT_MESSAGE_ATTR = 27;
inline constexpr std::size_t OFFSET_DEFAULT_FIND_ATTR = 28;
inline constexpr std::size_t OFFSET_START_COLUMN = 29;
inline constexpr std::size_t OFFSET_DEFAULT_FILE_NAME = 30;
inline constexpr std::size_t OFFSET_PATTERN_LIST = FIXED_PART_SIZE;

inline constexpr std::size_t SAVE_MARKER_SIZE = 4;
inline constexpr std::size_t SETTINGS_MARKER_SIZE = 3;
inline constexpr std::uint8_t SETTINGS_MARKER_BYTE = 0xEE;
inline constexpr std::size_t DEFAULT_FILE_NAME_SIZE = 12;
inline constexpr std::size_t MAX_PATTERN_COUNT = 30;

// The save on exit writes SAVED_SPAN bytes from the marker on: the marker,
// its zero byte and text_attr .. alt_find_attr.
inline constexpr std::size_t SAVED_SPAN = 13;
static_assert(OFFSET_ALT_FIND_ATTR + 1 - OFFSET_SAVE_MARKER == SAVED_SPAN);
static_assert(OFFSET_DEFAULT_FILE_NAME + DEFAULT_FILE_NAME_SIZE == FIXED_PART_SIZE);

// hue_state values.
inline constexpr std::uint8_t HUE_OFF = 0;
inline constexpr std::uint8_t HUE_ON = 1;
inline constexpr std::uint8_t HUE_ASK = 2;

// The largest tab size the viewer's T command can set (five tens and 9).
inline constexpr std::uint8_t MAX_SAVED_TAB_SIZE = 59;

// The fixed part, decoded. The pattern list stays in its bytes (see
// pattern_record.h); pattern_bytes and pattern_count describe it.
struct SettingsBlock {
    std::uint16_t pattern_bytes = 0;
    std::uint16_t file_slot_table_offset = 0;
    std::uint16_t pattern_count = 0;
    std::uint16_t keep_paragraphs = 0;
    std::array<std::uint8_t, SAVE_MARKER_SIZE> save_marker{};
    std::uint8_t text_attr = 0;
    std::uint8_t message_attr = 0;
    std::uint8_t find_attr = 0;
    std::uint8_t hue_state = 0;
    std::uint8_t colour_change_disabled = 0;
    std::uint8_t tab_size = 0;
    std::uint8_t alt_text_attr = 0;
    std::uint8_t alt_message_attr = 0;
    std::uint8_t alt_find_attr = 0;
    std::uint8_t standard_video_mode = 0;
    std::uint16_t find_row = 0;
    std::uint16_t find_line_row = 0;
    std::uint8_t default_text_attr = 0;
    std::uint8_t default_message_attr = 0;
    std::uint8_t default_find_attr = 0;
    std::uint8_t start_column = 0;
    std::array<std::uint8_t, DEFAULT_FILE_NAME_SIZE> default_file_name{};

    bool operator==(const SettingsBlock&) const = default;
};

using FixedPartBytes = std::array<std::uint8_t, FIXED_PART_SIZE>;
using SavedSpanBytes = std::array<std::uint8_t, SAVED_SPAN>;

// Decodes the fixed part from its 42 bytes.
SettingsBlock read_block(std::span<const std::uint8_t, FIXED_PART_SIZE> bytes);

// Encodes the fixed part into its 42 bytes.
void write_block(const SettingsBlock& block, std::span<std::uint8_t, FIXED_PART_SIZE> bytes);
FixedPartBytes block_bytes(const SettingsBlock& block);

// The 13 bytes the save on exit writes at the marker: the block's own
// save_marker bytes followed by text_attr .. alt_find_attr.
SavedSpanBytes saved_span(const SettingsBlock& block);

// Takes text_attr .. alt_find_attr from a saved span into the block (the
// marker bytes of the span are not checked).
void apply_saved_span(SettingsBlock& block, std::span<const std::uint8_t, SAVED_SPAN> span);

// Whether 13 bytes kept apart from a program file are a saved span that
// could have been saved: the marker bytes, then values in their ranges (a
// hueing state of 0 to 2, the colour-change switch 0 or 1, a tab size the
// viewer can set).
bool sound_saved_span(std::span<const std::uint8_t, SAVED_SPAN> span);

// The three bytes EE EE EE. They are built at run time from pieces so that
// the viewer's code never holds them as one constant: the save on exit
// searches its own program file for their first occurrence.
std::array<std::uint8_t, SETTINGS_MARKER_SIZE> settings_marker();

// The save_marker field of a fresh block: the three marker bytes and their
// zero byte, built the same way.
std::array<std::uint8_t, SAVE_MARKER_SIZE> fresh_save_marker();

// The customizer's settings template: the block before any customization
// line is applied.
SettingsBlock template_settings();

// The block of the delivered viewer, for its fixed fields; pattern_bytes,
// pattern_count and file_slot_table_offset describe its 16-record list,
// keep_paragraphs its program file as made on DOS.
SettingsBlock delivered_settings();

// keep_paragraphs for a program file of file_length bytes: the length / 16
// + 2, held at the largest 16-bit value for a longer file.
std::uint16_t keep_paragraphs_for(std::size_t file_length);

// The name in default_file_name as text: up to 12 bytes, up to its first
// zero byte. Empty when there is no default file.
std::span<const std::uint8_t> default_file_name_text(const SettingsBlock& block);

}  // namespace settings
