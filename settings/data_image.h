// The viewer's data image: what its program file carries behind the ELF
// image as linked, and what the viewer loads into memory at start-up.
//
//   +0            51 8D 36 lo hi   file slot reference; lo hi = offset of the
//                                  FileSlot table from the image's first byte
//   +5            block marker     BLOCK_MARKER_SIZE bytes (image_builder.h)
//   +BLOCK_OFFSET SettingsBlock    42-byte fixed part, then the pattern list
//   +...          FileSlot table   FILE_SLOT_COUNT slots of 4 bytes, zero in the file
//
// The viewer finds its block by the save marker (the first EE EE EE of its
// program file, at offset 8 of the block) and never by the block marker: the
// block marker's text and the reference's three code bytes belong to the
// customizer and the build tools only, so that they never occur in the
// viewer's own code. This header holds only what the viewer may use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "settings/pattern_record.h"
#include "settings/settings_block.h"

namespace settings {

inline constexpr std::size_t FILE_SLOT_COUNT = 20;
inline constexpr std::size_t FILE_SLOT_SIZE = 4;
inline constexpr std::size_t FILE_SLOT_TABLE_SIZE = FILE_SLOT_COUNT * FILE_SLOT_SIZE;

inline constexpr std::size_t FILE_SLOT_REFERENCE_SIZE = 5;     // three code bytes + operand
inline constexpr std::size_t FILE_SLOT_REFERENCE_OPERAND = 3;  // operand offset in the image
inline constexpr std::size_t BLOCK_MARKER_SIZE = 16;
inline constexpr std::size_t BLOCK_MARKER_OFFSET = FILE_SLOT_REFERENCE_SIZE;
// The block marker stands directly ahead of the block: its distance is its size.
inline constexpr std::size_t BLOCK_MARKER_DISTANCE = BLOCK_MARKER_SIZE;
inline constexpr std::size_t BLOCK_OFFSET = BLOCK_MARKER_OFFSET + BLOCK_MARKER_DISTANCE;
inline constexpr std::size_t PATTERN_LIST_OFFSET = BLOCK_OFFSET + FIXED_PART_SIZE;

// Where the FileSlot table of a fresh image with this many pattern bytes lies.
constexpr std::uint16_t file_slot_table_offset_for(std::uint16_t pattern_bytes) {
    return static_cast<std::uint16_t>(PATTERN_LIST_OFFSET + pattern_bytes);
}

// Offset of the first save marker in bytes, or nothing. It looks for EE EE EE
// followed by the marker's zero byte, so that an EE in the high byte of
// keep_paragraphs, just ahead of the marker, cannot shift the match.
std::optional<std::size_t> find_settings_marker(std::span<const std::uint8_t> bytes);

// Where the data image starts in a program file: found by the save marker,
// which stands at offset 8 of the block, a fixed distance behind the image's
// start. Nothing when there is no marker or it stands too early for a whole
// image header ahead of it.
std::optional<std::size_t> find_data_image(std::span<const std::uint8_t> program_file);

// The FileSlot table offset held by the reference operand at the start of a
// data image (little-endian), or nothing when the image is too short.
std::optional<std::uint16_t> file_slot_reference_value(std::span<const std::uint8_t> data_image);

// Reads the fixed part of the block of a data image, or nothing when the
// image is too short to hold it.
std::optional<SettingsBlock> read_image_block(std::span<const std::uint8_t> data_image);

// The pattern list of a data image's block: pattern_bytes bytes from offset
// 42 of the block, cut at the image's end, with the block's pattern_count.
PatternList image_pattern_list(std::span<const std::uint8_t> data_image, const SettingsBlock& block);

}  // namespace settings
