/*
 * Pins down the byte layout of the settings block and the values it starts with. read_block and
 * block_bytes convert between the fixed-size byte array and the struct, and the tests go round in
 * both directions. saved_span and apply_saved_span carry only the save marker and the nine fields
 * behind it from one block to another. Several expectations are written as raw bytes, so moving or
 * resizing a field breaks them.
 */
#include "settings/data_image.h"
#include "settings/settings_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace settings;

namespace {

// A linear congruential generator, so a seed gives the same bytes in every run and a failing seed
// can be repeated. The top byte of the state is used because the low bits of such a generator
// repeat after short periods.
FixedPartBytes pseudo_random_bytes(std::uint32_t seed) {
    FixedPartBytes bytes{};
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

}  // namespace

TEST(SettingsBlock, BytesReadAndWrittenBackAreTheSameBytes) {
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        const FixedPartBytes bytes = pseudo_random_bytes(seed);
        // The bytes include values that make no sense as settings, so reading must not correct or
        // drop any of them.
        EXPECT_EQ(block_bytes(read_block(bytes)), bytes) << seed;
    }
}

TEST(SettingsBlock, ABlockWrittenAndReadBackIsTheSameBlock) {
    const SettingsBlock delivered = delivered_settings();
    EXPECT_EQ(read_block(block_bytes(delivered)), delivered);
    const SettingsBlock fresh = template_settings();
    EXPECT_EQ(read_block(block_bytes(fresh)), fresh);
}

// Every field at its offset, 16-bit fields little-endian: each field is given
// a value of its own and found at its place.
TEST(SettingsBlock, EveryFieldStandsAtItsOffset) {
    // The values are chosen so that the byte at offset n is n + 1. The first field, 0x0201, gives
    // 01 at offset 0 and 02 at offset 1, and the file name runs from 0x1F at offset 30 to 0x2A at
    // offset 41. A field that is swapped, moved or stored high byte first shows up at once.
    SettingsBlock b;
    b.pattern_bytes = 0x0201;
    b.file_slot_table_offset = 0x0403;
    b.pattern_count = 0x0605;
    b.keep_paragraphs = 0x0807;
    b.save_marker = {0x09, 0x0A, 0x0B, 0x0C};
    b.text_attr = 0x0D;
    b.message_attr = 0x0E;
    b.find_attr = 0x0F;
    b.hue_state = 0x10;
    b.colour_change_disabled = 0x11;
    b.tab_size = 0x12;
    b.alt_text_attr = 0x13;
    b.alt_message_attr = 0x14;
    b.alt_find_attr = 0x15;
    b.standard_video_mode = 0x16;
    b.find_row = 0x1817;
    b.find_line_row = 0x1A19;
    b.default_text_attr = 0x1B;
    b.default_message_attr = 0x1C;
    b.default_find_attr = 0x1D;
    b.start_column = 0x1E;
    for (std::size_t i = 0; i < DEFAULT_FILE_NAME_SIZE; ++i)
        b.default_file_name[i] = static_cast<std::uint8_t>(0x1F + i);
    const FixedPartBytes bytes = block_bytes(b);
    for (std::size_t i = 0; i < FIXED_PART_SIZE; ++i)
        EXPECT_EQ(bytes[i], i + 1) << "offset " << i;
}

TEST(SettingsBlock, TemplateAndDeliveredValues) {
    const FixedPartBytes t = block_bytes(template_settings());
    // Bytes 6 and 7, E8 03, are the 1000 paragraphs that the saved span test expects to find
    // again.
    const FixedPartBytes expected_template = {
        0, 0, 0, 0, 0, 0,    0xE8, 0x03, 0xEE, 0xEE, 0xEE, 0x00, 0x70, 0x20, 0x0A, 1, 0, 8, 0, 0, 0,
        0, 9, 0, 0, 0, 0x70, 0x20, 0x0A, 1,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0};
    EXPECT_EQ(t, expected_template);

    const SettingsBlock d = delivered_settings();
    EXPECT_EQ(d.pattern_bytes, 167);
    EXPECT_EQ(d.pattern_count, 16);
    EXPECT_EQ(d.keep_paragraphs, 622);
    EXPECT_EQ(d.hue_state, HUE_ASK);
    EXPECT_EQ(d.colour_change_disabled, 1);
    EXPECT_EQ(d.standard_video_mode, 0);  // #R: A
    EXPECT_EQ(d.find_row, 7);
    EXPECT_EQ(d.find_line_row, 1);
    EXPECT_EQ(d.start_column, 1);
    const FixedPartBytes bytes = block_bytes(d);
    // The FileSlot table right behind the 167 bytes of the pattern list.
    EXPECT_EQ(d.file_slot_table_offset, PATTERN_LIST_OFFSET + 167);
    // The low byte comes first, so 622, which is 0x026E, stands as 6E 02.
    EXPECT_EQ(
        std::vector<int>(bytes.begin(), bytes.begin() + 12),
        (std::vector<int>{167, 0, int(PATTERN_LIST_OFFSET + 167) & 0xFF, int(PATTERN_LIST_OFFSET + 167) >> 8,
                          16, 0, 0x6E, 0x02, 0xEE, 0xEE, 0xEE, 0x00}));
    // Three attributes, the hue state, the colour change switch, the tab size and then the three
    // alternate attributes, which start out equal to the first three.
    const FixedPartBytes::const_iterator attrs = bytes.begin() + OFFSET_TEXT_ATTR;
    EXPECT_EQ(std::vector<int>(attrs, attrs + 9),
              (std::vector<int>{0xF0, 0x3F, 0x0B, 2, 1, 8, 0xF0, 0x3F, 0x0B}));
    EXPECT_EQ(std::vector<int>(bytes.begin() + 26, bytes.begin() + 30),
              (std::vector<int>{0xF0, 0x3F, 0x0B, 1}));
    // The name field is the last one, so it runs to the end of the bytes. The expected string is
    // given its length of 12, as it would otherwise end before the zero.
    const std::string name(bytes.begin() + OFFSET_DEFAULT_FILE_NAME, bytes.end());
    EXPECT_EQ(name, std::string("TINTARY.DOC\0", 12));
}

TEST(SettingsBlock, SavedSpanIsTheMarkerAndTheNineFieldsBehindIt) {
    SettingsBlock b = delivered_settings();
    b.hue_state = 0;
    b.tab_size = 4;
    b.standard_video_mode = 0x55;  // outside the span
    const SavedSpanBytes span = saved_span(b);
    // Four marker bytes and nine fields make 13. The changed hue state 0 and tab size 4 are in it;
    // the 0x55 is not.
    const SavedSpanBytes expected = {0xEE, 0xEE, 0xEE, 0x00, 0xF0, 0x3F, 0x0B, 0, 1, 4, 0xF0, 0x3F, 0x0B};
    EXPECT_EQ(span, expected);

    // A template block differs from the delivered one both inside and outside the span, so it
    // shows which fields were copied and which kept their values.
    SettingsBlock other = template_settings();
    apply_saved_span(other, span);
    EXPECT_EQ(other.text_attr, 0xF0);
    EXPECT_EQ(other.tab_size, 4);
    EXPECT_EQ(other.alt_find_attr, 0x0B);
    EXPECT_EQ(other.standard_video_mode, 0);  // not part of the span
    EXPECT_EQ(other.keep_paragraphs, 1000);
}

TEST(SettingsBlock, SettingsMarkerIsThreeEEBytes) {
    // The stored marker has a fourth byte, zero, which is not part of this one.
    EXPECT_EQ(settings_marker(), (std::array<std::uint8_t, 3>{0xEE, 0xEE, 0xEE}));
}

TEST(SettingsBlock, DefaultFileNameTextStopsAtZeroOrTwelveBytes) {
    SettingsBlock b = template_settings();
    EXPECT_TRUE(default_file_name_text(b).empty());
    // Eight characters, a dot and three more fill the field completely. There is no zero to end
    // the text, so its length has to be limited by the field.
    const std::string twelve = "ABCDEFGH.TXT";
    for (std::size_t i = 0; i < 12; ++i)
        b.default_file_name[i] = static_cast<std::uint8_t>(twelve[i]);
    const auto text = default_file_name_text(b);
    EXPECT_EQ(std::string(text.begin(), text.end()), twelve);
    const SettingsBlock d = delivered_settings();
    const auto delivered = default_file_name_text(d);
    EXPECT_EQ(std::string(delivered.begin(), delivered.end()), "TINTARY.DOC");
}
