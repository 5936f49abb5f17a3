/*
 * Locates the data image in a program file and decodes its parts. The save marker is searched for
 * first, and stepping back a fixed distance gives the image's start. The other functions take a
 * span that already begins there and check only its length, not its code bytes or block marker.
 */
#include "settings/data_image.h"

namespace settings {

std::optional<std::size_t> find_settings_marker(std::span<const std::uint8_t> bytes) {
    const auto marker = settings_marker();
    for (std::size_t i = 0; i + SAVE_MARKER_SIZE <= bytes.size(); ++i) {
        // For EE EE EE EE 00 the match is at 1, because index 0 has EE as its fourth byte.
        if (bytes[i] == marker[0] && bytes[i + 1] == marker[1] && bytes[i + 2] == marker[2] &&
            bytes[i + 3] == 0)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> find_data_image(std::span<const std::uint8_t> program_file) {
    const auto marker = find_settings_marker(program_file);
    constexpr std::size_t distance = BLOCK_OFFSET + OFFSET_SAVE_MARKER;
    // The distance is 21 + 8 = 29, so a marker at 5029 gives 5000; one below 29 would wrap the
    // subtraction.
    if (!marker || *marker < distance)
        return std::nullopt;
    return *marker - distance;
}

std::optional<std::uint16_t> file_slot_reference_value(std::span<const std::uint8_t> data_image) {
    if (data_image.size() < FILE_SLOT_REFERENCE_SIZE)
        return std::nullopt;
    const std::size_t at = FILE_SLOT_REFERENCE_OPERAND;
    return static_cast<std::uint16_t>(data_image[at] | (data_image[at + 1] << 8));
}

std::optional<SettingsBlock> read_image_block(std::span<const std::uint8_t> data_image) {
    if (data_image.size() < BLOCK_OFFSET + FIXED_PART_SIZE)
        return std::nullopt;
    return read_block(data_image.subspan(BLOCK_OFFSET).first<FIXED_PART_SIZE>());
}

PatternList image_pattern_list(std::span<const std::uint8_t> data_image, const SettingsBlock& block) {
    PatternList list;
    list.pattern_count = block.pattern_count;
    if (data_image.size() <= PATTERN_LIST_OFFSET)
        return list;
    const std::span<const std::uint8_t> rest = data_image.subspan(PATTERN_LIST_OFFSET);
    // A cut list keeps its full pattern_count, so a reader must also stop at the end of the bytes.
    list.bytes = rest.first(block.pattern_bytes < rest.size() ? block.pattern_bytes : rest.size());
    return list;
}

}  // namespace settings
