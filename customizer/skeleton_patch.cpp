#include "customizer/skeleton_patch.h"

#include <cstring>

#include "customizer/messages.h"
#include "settings/data_image.h"

namespace customizer {

namespace {

// The longest MZ result whose stack segment still fits its 16-bit field.
constexpr std::size_t MZ_LONGEST = MZ_HEADER_BYTES + 0xFFFFu * 16u - 1u;

std::uint16_t read_word(const std::uint8_t* bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void write_word(std::uint8_t* bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

bool is_skeleton_marker(const std::uint8_t* skeleton) {
    return skeleton[0] == 'T' && (skeleton[1] == 'K' || skeleton[1] == 'Q');
}

PatchPlan refuse(PatchPlan plan, const char* message) {
    plan.result = StepResult::failure(message);
    return plan;
}

}  // namespace

MzLengthFields mz_length_fields(std::size_t length) {
    MzLengthFields fields{};
    fields.last_page_bytes = static_cast<std::uint16_t>(length % MZ_PAGE_BYTES);
    fields.page_count = static_cast<std::uint16_t>(length / MZ_PAGE_BYTES + (length % MZ_PAGE_BYTES ? 1 : 0));
    fields.stack_segment = static_cast<std::uint16_t>((length - MZ_HEADER_BYTES) / 16 + 1);
    return fields;
}

PatchPlan plan_patch(const std::uint8_t* skeleton, std::size_t skeleton_length, std::size_t block_start,
                     std::size_t reference_at, std::uint16_t new_pattern_bytes) {
    PatchPlan plan;
    plan.block_start = block_start;
    plan.reference_at = reference_at;
    plan.new_pattern_bytes = new_pattern_bytes;

    // The block must lie whole inside the file, and the reference ahead of its
    // marker (relocating it must not spoil the marker a later run looks for),
    // or the file is not a viewer this program can patch.
    if (skeleton_length < 4 || block_start > skeleton_length ||
        skeleton_length - block_start < settings::FIXED_PART_SIZE ||
        block_start < settings::BLOCK_MARKER_DISTANCE ||
        reference_at + 2 > block_start - settings::BLOCK_MARKER_DISTANCE) {
        return refuse(plan, SKELETON_NOT_UNDERSTOOD);
    }
    if (!is_skeleton_marker(skeleton))
        return refuse(plan, NOT_A_SKELETON);
    plan.format = (skeleton[2] == 'L' && skeleton[3] == 'F') ? SkeletonFormat::ELF : SkeletonFormat::MZ;
    // The header fields an MZ result gets anew must not hold the reference
    // (nor, behind it, the block).
    if (plan.format == SkeletonFormat::MZ && reference_at < MZ_CHECKSUM_AT + 2) {
        return refuse(plan, SKELETON_NOT_UNDERSTOOD);
    }

    plan.old_pattern_bytes = read_word(skeleton, block_start + settings::OFFSET_PATTERN_BYTES);
    plan.old_end = block_start + settings::FIXED_PART_SIZE + plan.old_pattern_bytes;
    if (plan.old_end > skeleton_length)
        return refuse(plan, SKELETON_NOT_UNDERSTOOD);

    const std::uint16_t old_table =
        read_word(skeleton, block_start + settings::OFFSET_FILE_SLOT_TABLE_OFFSET);
    plan.file_slot_table_offset =
        static_cast<std::uint16_t>(old_table - plan.old_pattern_bytes + new_pattern_bytes);
    plan.new_length =
        block_start + settings::FIXED_PART_SIZE + new_pattern_bytes + (skeleton_length - plan.old_end);
    // An MZ result must hold its whole header, and its stack segment must fit
    // the header's 16-bit field.
    if (plan.format == SkeletonFormat::MZ &&
        (skeleton_length < MZ_HEADER_BYTES || plan.new_length < MZ_HEADER_BYTES ||
         plan.new_length > MZ_LONGEST)) {
        return refuse(plan, SKELETON_NOT_UNDERSTOOD);
    }
    plan.keep_paragraphs = settings::keep_paragraphs_for(plan.new_length);
    return plan;
}

void assemble_new_viewer(const std::uint8_t* skeleton, const PatchPlan& plan, const std::uint8_t* block_bytes,
                         std::uint8_t* out) {
    const std::size_t block_bytes_length = settings::FIXED_PART_SIZE + plan.new_pattern_bytes;
    std::memcpy(out, skeleton, plan.block_start);
    std::memcpy(out + plan.block_start, block_bytes, block_bytes_length);
    const std::size_t tail = plan.new_length - plan.block_start - block_bytes_length;
    if (tail > 0)
        std::memcpy(out + plan.block_start + block_bytes_length, skeleton + plan.old_end, tail);

    const std::uint16_t reference = read_word(out, plan.reference_at);
    write_word(out, plan.reference_at,
               static_cast<std::uint16_t>(reference - plan.old_pattern_bytes + plan.new_pattern_bytes));

    if (plan.format == SkeletonFormat::ELF) {
        out[0] = 0x7F;
        out[1] = 'E';
        return;
    }
    out[0] = 'M';
    out[1] = 'Z';
    const MzLengthFields fields = mz_length_fields(plan.new_length);
    write_word(out, MZ_LAST_PAGE_BYTES_AT, fields.last_page_bytes);
    write_word(out, MZ_PAGE_COUNT_AT, fields.page_count);
    write_word(out, MZ_STACK_SEGMENT_AT, fields.stack_segment);
    write_word(out, MZ_CHECKSUM_AT, 0);
}

}  // namespace customizer
