/*
 * Translates the settings block between its raw bytes and a SettingsBlock one field at a time, so
 * neither struct padding nor the host's byte order can reach the bytes. The save helpers build on
 * that pair: one cuts the saved span out of an encoded block, the other encodes the block,
 * overlays the span and decodes again. Applying a span checks nothing, so a caller that doubts its
 * origin has to run sound_saved_span first. The check and a fresh block take the marker from the
 * same run-time computation, so they cannot disagree.
 */
#include "settings/settings_block.h"

namespace settings {
namespace {

// The low byte comes first: the bytes 6E 02 give 0x026E, which is 622. Both at and at + 1 must lie
// inside the block, as the index is not checked.
std::uint16_t get_word(std::span<const std::uint8_t, FIXED_PART_SIZE> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void put_word(std::span<std::uint8_t, FIXED_PART_SIZE> bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A volatile piece keeps the compiler from folding the marker into one
// immediate constant in the code.
volatile std::uint8_t marker_half = SETTINGS_MARKER_BYTE / 2;

}  // namespace

// Values are taken as found, so hue_state or tab_size may hold any byte. The fields cover all 42
// bytes without a gap, and a new field needs its line both here and in write_block or the round
// trip loses it.
SettingsBlock read_block(std::span<const std::uint8_t, FIXED_PART_SIZE> bytes) {
    SettingsBlock b;
    b.pattern_bytes = get_word(bytes, OFFSET_PATTERN_BYTES);
    b.file_slot_table_offset = get_word(bytes, OFFSET_FILE_SLOT_TABLE_OFFSET);
    b.pattern_count = get_word(bytes, OFFSET_PATTERN_COUNT);
    b.keep_paragraphs = get_word(bytes, OFFSET_KEEP_PARAGRAPHS);
    for (std::size_t i = 0; i < SAVE_MARKER_SIZE; ++i)
        b.save_marker[i] = bytes[OFFSET_SAVE_MARKER + i];
    b.text_attr = bytes[OFFSET_TEXT_ATTR];
    b.message_attr = bytes[OFFSET_MESSAGE_ATTR];
    b.find_attr = bytes[OFFSET_FIND_ATTR];
    b.hue_state = bytes[OFFSET_HUE_STATE];
    b.colour_change_disabled = bytes[OFFSET_COLOUR_CHANGE_DISABLED];
    b.tab_size = bytes[OFFSET_TAB_SIZE];
    b.alt_text_attr = bytes[OFFSET_ALT_TEXT_ATTR];
    b.alt_message_attr = bytes[OFFSET_ALT_MESSAGE_ATTR];
    b.alt_find_attr = bytes[OFFSET_ALT_FIND_ATTR];
    b.standard_video_mode = bytes[OFFSET_STANDARD_VIDEO_MODE];
    b.find_row = get_word(bytes, OFFSET_FIND_ROW);
    b.find_line_row = get_word(bytes, OFFSET_FIND_LINE_ROW);
    b.default_text_attr = bytes[OFFSET_DEFAULT_TEXT_ATTR];
    b.default_message_attr = bytes[OFFSET_DEFAULT_MESSAGE_ATTR];
    b.default_find_attr = bytes[OFFSET_DEFAULT_FIND_ATTR];
    b.start_column = bytes[OFFSET_START_COLUMN];
    // The bytes behind a zero are copied too, since stopping there would change them on the way
    // back.
    for (std::size_t i = 0; i < DEFAULT_FILE_NAME_SIZE; ++i)
        b.default_file_name[i] = bytes[OFFSET_DEFAULT_FILE_NAME + i];
    return b;
}

void write_block(const SettingsBlock& b, std::span<std::uint8_t, FIXED_PART_SIZE> bytes) {
    put_word(bytes, OFFSET_PATTERN_BYTES, b.pattern_bytes);
    put_word(bytes, OFFSET_FILE_SLOT_TABLE_OFFSET, b.file_slot_table_offset);
    put_word(bytes, OFFSET_PATTERN_COUNT, b.pattern_count);
    put_word(bytes, OFFSET_KEEP_PARAGRAPHS, b.keep_paragraphs);
    // The block's own marker goes out, so a default-constructed block encodes four zero bytes here
    // until fresh_save_marker has filled the field.
    for (std::size_t i = 0; i < SAVE_MARKER_SIZE; ++i)
        bytes[OFFSET_SAVE_MARKER + i] = b.save_marker[i];
    bytes[OFFSET_TEXT_ATTR] = b.text_attr;
    bytes[OFFSET_MESSAGE_ATTR] = b.message_attr;
    bytes[OFFSET_FIND_ATTR] = b.find_attr;
    bytes[OFFSET_HUE_STATE] = b.hue_state;
    bytes[OFFSET_COLOUR_CHANGE_DISABLED] = b.colour_change_disabled;
    bytes[OFFSET_TAB_SIZE] = b.tab_size;
    bytes[OFFSET_ALT_TEXT_ATTR] = b.alt_text_attr;
    bytes[OFFSET_ALT_MESSAGE_ATTR] = b.alt_message_attr;
    bytes[OFFSET_ALT_FIND_ATTR] = b.alt_find_attr;
    bytes[OFFSET_STANDARD_VIDEO_MODE] = b.standard_video_mode;
    put_word(bytes, OFFSET_FIND_ROW, b.find_row);
    put_word(bytes, OFFSET_FIND_LINE_ROW, b.find_line_row);
    bytes[OFFSET_DEFAULT_TEXT_ATTR] = b.default_text_attr;
    bytes[OFFSET_DEFAULT_MESSAGE_ATTR] = b.default_message_attr;
    bytes[OFFSET_DEFAULT_FIND_ATTR] = b.default_find_attr;
    bytes[OFFSET_START_COLUMN] = b.start_column;
    for (std::size_t i = 0; i < DEFAULT_FILE_NAME_SIZE; ++i)
        bytes[OFFSET_DEFAULT_FILE_NAME + i] = b.default_file_name[i];
}

FixedPartBytes block_bytes(const SettingsBlock& block) {
    FixedPartBytes bytes{};
    write_block(block, bytes);
    return bytes;
}

SavedSpanBytes saved_span(const SettingsBlock& block) {
    const FixedPartBytes bytes = block_bytes(block);
    SavedSpanBytes span{};
    for (std::size_t i = 0; i < SAVED_SPAN; ++i)
        span[i] = bytes[OFFSET_SAVE_MARKER + i];
    return span;
}

void apply_saved_span(SettingsBlock& block, std::span<const std::uint8_t, SAVED_SPAN> span) {
    FixedPartBytes bytes = block_bytes(block);
    // Starting at 4 keeps the block's own marker. Fields outside offsets 12 to 20 pass through the
    // encoding and come back unchanged.
    for (std::size_t i = SAVE_MARKER_SIZE; i < SAVED_SPAN; ++i)
        bytes[OFFSET_SAVE_MARKER + i] = span[i];
    block = read_block(bytes);
}

bool sound_saved_span(std::span<const std::uint8_t, SAVED_SPAN> span) {
    const auto marker = settings_marker();
    for (std::size_t i = 0; i < SETTINGS_MARKER_SIZE; ++i)
        if (span[i] != marker[i])
            return false;
    // Field offsets count from the block's start but the span begins at the marker, so tab_size at
    // 17 is span[9]. An offset below 8 would wrap around to a huge index.
    const auto at = [&](std::size_t offset) { return span[offset - OFFSET_SAVE_MARKER]; };
    return at(OFFSET_HUE_STATE) <= HUE_ASK && at(OFFSET_COLOUR_CHANGE_DISABLED) <= 1 &&
           at(OFFSET_TAB_SIZE) <= MAX_SAVED_TAB_SIZE;
}

std::array<std::uint8_t, SETTINGS_MARKER_SIZE> settings_marker() {
    // 0xEE / 2 is 0x77, and doubling restores 0xEE. This works for an even marker byte; halving an
    // odd one would lose its lowest bit.
    const auto byte = static_cast<std::uint8_t>(marker_half * 2);
    return {byte, byte, byte};
}

std::array<std::uint8_t, SAVE_MARKER_SIZE> fresh_save_marker() {
    const auto marker = settings_marker();
    return {marker[0], marker[1], marker[2], 0};
}

std::uint16_t keep_paragraphs_for(std::size_t file_length) {
    // A file of 9,920 bytes gives 620 + 2 = 622. The cap takes over at 1,048,544 bytes, where the
    // sum is 65,536 and the cast alone would yield 0.
    const std::size_t paragraphs = file_length / 16 + 2;
    return paragraphs > 0xFFFF ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(paragraphs);
}

// The result points into block, so it must not be used after the block is gone or its name has
// changed.
std::span<const std::uint8_t> default_file_name_text(const SettingsBlock& block) {
    std::size_t length = 0;
    // The length is tested first because a name of 12 characters has no zero to stop at.
    while (length < DEFAULT_FILE_NAME_SIZE && block.default_file_name[length] != 0)
        ++length;
    return std::span<const std::uint8_t>(block.default_file_name.data(), length);
}

}  // namespace settings
