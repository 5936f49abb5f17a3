/*
 * Builds settings data images, takes them apart again and searches for them inside a larger file.
 * make_data_image turns a settings block and a pattern list into bytes, and read_image_block and
 * image_pattern_list go the other way. The find functions get the image behind 300 bytes of
 * filler, so a position in the file cannot be mistaken for an offset in the image. Short or
 * damaged input has to give an empty result.
 */
#include "settings/data_image.h"
#include "settings/image_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace settings;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Two records back to back, each starting with its own length: 0x08 and 0x0B, so 8 + 11 = 19
// bytes. The pattern count passed along with them must therefore be 2.
Bytes some_patterns() {
    return {0x08, 0x00, 0xB9, 0x00, 0x28, 0x01, 0x0C, 0x2A, 0x0B, 0x17,
            0x00, 0x08, 0x01, 0x20, 0x7F, 0x20, 0xF0, 0x20, 0x20};
}

// A program file as the build makes it: some code ahead, the image behind.
Bytes program_with(const Bytes& image) {
    // The filler byte occurs neither in the reference's code bytes 51 8D 36 nor in the save
    // marker's EE, so those searches find nothing ahead of the image.
    Bytes file(300, 0x90);
    file[0] = 0x7F;
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

TEST(DataImage, AFreshImageLaysOutReferenceMarkerBlockListAndTable) {
    const Bytes patterns = some_patterns();
    SettingsBlock block = template_settings();
    block.tab_size = 3;
    const Bytes image = make_data_image(block, PatternList{patterns, 2});

    ASSERT_EQ(image.size(), PATTERN_LIST_OFFSET + patterns.size() + FILE_SLOT_TABLE_SIZE);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 3), (Bytes{0x51, 0x8D, 0x36}));
    EXPECT_EQ(Bytes(image.begin() + BLOCK_MARKER_OFFSET, image.begin() + BLOCK_OFFSET),
              Bytes(BLOCK_MARKER.begin(), BLOCK_MARKER.end()));

    const auto written = read_image_block(image);
    ASSERT_TRUE(written);
    // Pattern length, pattern count and table offset are worked out from the list, since the
    // template block holds 0 in all three; tab_size comes from the block passed in.
    EXPECT_EQ(written->pattern_bytes, patterns.size());
    EXPECT_EQ(written->pattern_count, 2);
    EXPECT_EQ(written->tab_size, 3);
    EXPECT_EQ(written->file_slot_table_offset, PATTERN_LIST_OFFSET + patterns.size());
    // The table's offset stands twice in the image, in the block and as the operand of the
    // reference, and the two have to agree.
    EXPECT_EQ(file_slot_reference_value(image), written->file_slot_table_offset);
    const PatternList list = image_pattern_list(image, *written);
    EXPECT_EQ(Bytes(list.bytes.begin(), list.bytes.end()), patterns);
    EXPECT_EQ(list.pattern_count, 2);
    for (std::size_t i = written->file_slot_table_offset; i < image.size(); ++i)
        EXPECT_EQ(image[i], 0) << i;
}

TEST(DataImage, WithNoPatternsTheTableFollowsTheFixedPart) {
    const Bytes image = make_data_image(template_settings(), PatternList{});
    const auto block = read_image_block(image);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->pattern_bytes, 0);
    EXPECT_EQ(block->pattern_count, 0);
    // The default file name is the last field of the fixed part, so with an empty list the table
    // starts right behind it.
    EXPECT_EQ(block->file_slot_table_offset,
              BLOCK_OFFSET + OFFSET_DEFAULT_FILE_NAME + DEFAULT_FILE_NAME_SIZE);
    EXPECT_EQ(image.size(), BLOCK_OFFSET + FIXED_PART_SIZE + FILE_SLOT_TABLE_SIZE);
}

TEST(DataImage, BlockReferenceAndImageAreFoundInAProgramFile) {
    const Bytes patterns = some_patterns();
    const Bytes file = program_with(make_data_image(delivered_settings(), PatternList{patterns, 2}));
    EXPECT_EQ(find_block(file), 300 + BLOCK_OFFSET);
    EXPECT_EQ(find_file_slot_reference(file), 300 + FILE_SLOT_REFERENCE_OPERAND);
    EXPECT_EQ(find_data_image(file), 300u);
    EXPECT_EQ(find_settings_marker(file), 300 + BLOCK_OFFSET + OFFSET_SAVE_MARKER);
}

TEST(DataImage, MissingOrCutMarkersAreNotFound) {
    const Bytes nothing(500, 0x90);
    EXPECT_FALSE(find_block(nothing));
    EXPECT_FALSE(find_file_slot_reference(nothing));
    EXPECT_FALSE(find_data_image(nothing));

    // The block marker at the very end, with no room for a block behind it.
    Bytes cut(10, 0);
    cut.insert(cut.end(), BLOCK_MARKER.begin(), BLOCK_MARKER.end());
    // One byte less than a whole fixed part, so the marker is complete but the block behind it is
    // not.
    cut.resize(cut.size() + FIXED_PART_SIZE - 1, 0);
    EXPECT_FALSE(find_block(cut));
    // The reference's code bytes with no whole operand behind them.
    EXPECT_FALSE(find_file_slot_reference(Bytes{0x00, 0x51, 0x8D, 0x36, 0x10}));
    // A save marker too close to the start for an image ahead of it.
    EXPECT_FALSE(find_data_image(Bytes{1, 2, 0xEE, 0xEE, 0xEE, 0x00}));
    // The operand is 16 bits wide, and only its first byte is here.
    EXPECT_FALSE(file_slot_reference_value(Bytes{0x51, 0x8D, 0x36, 0x10}));
    EXPECT_FALSE(read_image_block(Bytes(BLOCK_OFFSET + FIXED_PART_SIZE - 1, 0)));
}

TEST(DataImage, AnEEHighByteOfKeepParagraphsDoesNotShiftTheSaveMarker) {
    SettingsBlock block = template_settings();
    // This field is little-endian and stands right ahead of the save marker, so the file holds 12
    // EE EE EE EE 00. Taking the first three EE bytes as the marker would place the image one byte
    // too early.
    block.keep_paragraphs = 0xEE12;
    const Bytes file = program_with(make_data_image(block, PatternList{}));
    EXPECT_EQ(find_data_image(file), 300u);
}

TEST(DataImage, APatternListLongerThanTheImageIsCutAtItsEnd) {
    Bytes image = make_data_image(template_settings(), PatternList{});
    // Only this copy claims 65535 pattern bytes; the image keeps its own block. The length comes
    // from the block passed in, so it has to be limited by the image's real size.
    SettingsBlock lying = *read_image_block(image);
    lying.pattern_bytes = 0xFFFF;
    const PatternList list = image_pattern_list(image, lying);
    EXPECT_EQ(list.bytes.size(), image.size() - PATTERN_LIST_OFFSET);
    // Ten bytes end before the pattern list would even start, so the result is empty.
    EXPECT_TRUE(image_pattern_list(Bytes(10, 0), lying).bytes.empty());
}

TEST(DataImage, BlockMarkerAvoidsTheOtherMarkers) {
    // EE begins the save marker and 51 begins the reference, so a search for either cannot start a
    // match inside the block marker.
    for (std::uint8_t b : BLOCK_MARKER) {
        EXPECT_NE(b, 0xEE);
        EXPECT_NE(b, 0x51);
    }
}
