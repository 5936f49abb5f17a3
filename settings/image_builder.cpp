// The only definitions of the block marker and of the file slot reference's
// code bytes. The viewer never refers to anything here, so the linker leaves
// this file out of it and the texts out of its program file.
#include "settings/image_builder.h"

namespace settings {

// The text is exactly 16 characters with no terminating zero. BLOCK_OFFSET is derived from that
// size, and a shorter text would be padded with zeros that the search then has to match.
const std::array<std::uint8_t, BLOCK_MARKER_SIZE> BLOCK_MARKER = {'<', 'T', 'i', 'n', 't', 'a', 'r', 'a',
                                                                  'y', ' ', 'b', 'l', 'o', 'c', 'k', '>'};

const std::array<std::uint8_t, 3> FILE_SLOT_REFERENCE_CODE = {0x51, 0x8D, 0x36};

std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> bytes,
                                      std::span<const std::uint8_t> needle) {
    // An empty needle would otherwise match at offset 0; it counts as not found.
    if (needle.empty() || needle.size() > bytes.size())
        return std::nullopt;
    for (std::size_t i = 0; i + needle.size() <= bytes.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && bytes[i + k] == needle[k])
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::nullopt;
}

// Settles the layout fields in a copy of the block before any byte is written. With 100 pattern
// bytes the table lies at 63 + 100 = 163, the operand bytes are A3 00 and the image is 163 + 80 =
// 243 bytes long.
std::vector<std::uint8_t> make_data_image(const SettingsBlock& block, const PatternList& patterns) {
    // Offsets in the image are 16-bit: a list too long for them has no image.
    if (patterns.bytes.size() > 0xFFFF - PATTERN_LIST_OFFSET - FILE_SLOT_TABLE_SIZE)
        return {};
    // The limit above makes this narrowing lossless. It counts the table as well, so the longest
    // list is 65535 - 63 - 80 = 65392 bytes.
    const auto pattern_bytes = static_cast<std::uint16_t>(patterns.bytes.size());
    SettingsBlock written = block;
    written.pattern_bytes = pattern_bytes;
    written.pattern_count = patterns.pattern_count;
    written.file_slot_table_offset = file_slot_table_offset_for(pattern_bytes);
    written.save_marker = fresh_save_marker();

    // The zero fill is what clears the FileSlot table, since no later step writes there.
    std::vector<std::uint8_t> image(PATTERN_LIST_OFFSET + pattern_bytes + FILE_SLOT_TABLE_SIZE, 0);
    for (std::size_t i = 0; i < FILE_SLOT_REFERENCE_CODE.size(); ++i)
        image[i] = FILE_SLOT_REFERENCE_CODE[i];
    image[FILE_SLOT_REFERENCE_OPERAND] = static_cast<std::uint8_t>(written.file_slot_table_offset & 0xFF);
    image[FILE_SLOT_REFERENCE_OPERAND + 1] = static_cast<std::uint8_t>(written.file_slot_table_offset >> 8);
    for (std::size_t i = 0; i < BLOCK_MARKER_SIZE; ++i)
        image[BLOCK_MARKER_OFFSET + i] = BLOCK_MARKER[i];
    write_block(written, std::span<std::uint8_t>(image).subspan(BLOCK_OFFSET).first<FIXED_PART_SIZE>());
    for (std::size_t i = 0; i < pattern_bytes; ++i)
        image[PATTERN_LIST_OFFSET + i] = patterns.bytes[i];
    return image;
}

std::optional<std::size_t> find_block(std::span<const std::uint8_t> program_file) {
    const auto marker = find_bytes(program_file, BLOCK_MARKER);
    if (!marker)
        return std::nullopt;
    const std::size_t block = *marker + BLOCK_MARKER_DISTANCE;
    // A match lies wholly inside the file, so block is at most the file's size and the subtraction
    // cannot wrap.
    if (program_file.size() - block < FIXED_PART_SIZE)
        return std::nullopt;
    return block;
}

std::optional<std::size_t> find_file_slot_reference(std::span<const std::uint8_t> program_file) {
    const auto code = find_bytes(program_file, FILE_SLOT_REFERENCE_CODE);
    if (!code)
        return std::nullopt;
    const std::size_t operand = *code + FILE_SLOT_REFERENCE_CODE.size();
    // Both operand bytes must be present, but their value is not looked at here.
    if (program_file.size() - operand < 2)
        return std::nullopt;
    return operand;
}

}  // namespace settings
