#pragma once

#include <cstddef>
#include <cstdint>

#include "customizer/step_result.h"
#include "settings/settings_block.h"

// Building a new viewer's bytes from a skeleton held in memory. A skeleton is
// the viewer's program file with "TK" or "TQ" in place of its first two bytes;
// its third and fourth bytes tell the two program formats apart:
//
//   "TK" "LF" ...   an ELF viewer, whose data image (block, pattern list,
//                   FileSlot table) was appended behind the linked image
//   "TK" xx xx ...  an MZ viewer, whose header counts the file's length
//
// In both the settings block sits at block_start, the file slot reference's
// operand at reference_at ahead of it, and everything behind the old pattern
// list moves by the difference between the new and the old pattern list.
namespace customizer {

enum class SkeletonFormat { ELF, MZ };

// The MZ header fields that depend on the file's length.
inline constexpr std::size_t MZ_LAST_PAGE_BYTES_AT = 2;
inline constexpr std::size_t MZ_PAGE_COUNT_AT = 4;
inline constexpr std::size_t MZ_STACK_SEGMENT_AT = 14;
inline constexpr std::size_t MZ_CHECKSUM_AT = 18;
inline constexpr std::size_t MZ_HEADER_BYTES = 512;
inline constexpr std::size_t MZ_PAGE_BYTES = 512;

// What the new viewer will look like, worked out before it is assembled so
// that the computed block fields can be filled in first.
struct PatchPlan {
    StepResult result;
    SkeletonFormat format = SkeletonFormat::MZ;
    std::size_t block_start = 0;
    std::size_t reference_at = 0;
    std::uint16_t old_pattern_bytes = 0;
    std::uint16_t new_pattern_bytes = 0;
    std::size_t old_end = 0;
    std::size_t new_length = 0;
    std::uint16_t file_slot_table_offset = 0;  // for the new block
    std::uint16_t keep_paragraphs = 0;         // for the new block
};

// Checks the skeleton's layout and signature and plans the new viewer.
PatchPlan plan_patch(const std::uint8_t* skeleton, std::size_t skeleton_length, std::size_t block_start,
                     std::size_t reference_at, std::uint16_t new_pattern_bytes);

// Writes the new viewer into out (plan.new_length bytes): the skeleton up to
// the block with its signature restored, the new block (fixed part and
// pattern list, block_bytes long), the skeleton behind its old pattern list;
// then relocates the file slot reference and, for MZ, mends the header.
void assemble_new_viewer(const std::uint8_t* skeleton, const PatchPlan& plan, const std::uint8_t* block_bytes,
                         std::uint8_t* out);

// The MZ header values for a file of length bytes (length at least 512).
struct MzLengthFields {
    std::uint16_t last_page_bytes;
    std::uint16_t page_count;
    std::uint16_t stack_segment;
};
MzLengthFields mz_length_fields(std::size_t length);

}  // namespace customizer
