// Building and taking apart data images: for the customizer and the build
// tools only. Nothing the viewer links may use this header, because its
// definitions hold the block marker and the file slot reference's code bytes
// as constants, and those must not occur in the viewer's program file ahead
// of its data image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "settings/data_image.h"
#include "settings/pattern_record.h"
#include "settings/settings_block.h"

namespace settings {

// The text by which the customizer finds the block in a skeleton; it stands
// BLOCK_MARKER_DISTANCE bytes ahead of the block.
extern const std::array<std::uint8_t, BLOCK_MARKER_SIZE> BLOCK_MARKER;

// The three code bytes 51 8D 36 that lead the file slot reference.
extern const std::array<std::uint8_t, 3> FILE_SLOT_REFERENCE_CODE;

// A fresh data image for a block and its pattern list: reference, marker,
// block, list and a zeroed FileSlot table. The written block takes
// pattern_bytes and pattern_count from the list, its file_slot_table_offset
// (and the reference) from the layout, and save_marker EE EE EE 00; its other
// fields are copied as given. Empty when the list is too long for the
// image's 16-bit offsets.
std::vector<std::uint8_t> make_data_image(const SettingsBlock& block, const PatternList& patterns);

// File offset of the block in a program file: the first BLOCK_MARKER plus
// its distance. Nothing when the marker is missing or the block would not
// fit behind it.
std::optional<std::size_t> find_block(std::span<const std::uint8_t> program_file);

// File offset of the file slot reference's operand (the first 51 8D 36 plus
// 3), or nothing when the bytes are missing or no operand follows them.
std::optional<std::size_t> find_file_slot_reference(std::span<const std::uint8_t> program_file);

// Offset of the first occurrence of needle in bytes, or nothing.
std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> bytes,
                                      std::span<const std::uint8_t> needle);

}  // namespace settings
