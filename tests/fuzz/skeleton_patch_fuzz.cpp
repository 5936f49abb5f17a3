// libFuzzer target for the skeleton patcher: the input's first two bytes are
// the new pattern list's length, the rest is the skeleton. The block and the
// reference are found as the customizer finds them; a skeleton is either
// refused with a message or patched into exactly the planned bytes, in
// allocations of their exact sizes: the skeleton up to the block with its
// signature restored, the new block, the skeleton behind its old pattern
// list, the reference moved by the change of the list's length.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <span>

#include "customizer/skeleton_patch.h"
#include "fuzz/fuzz_checks.h"
#include "settings/image_builder.h"

namespace {

std::uint16_t word_at(const std::uint8_t* bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The header bytes that an MZ result gets anew.
bool mz_length_field(std::size_t at) {
    const std::size_t fields[] = {customizer::MZ_LAST_PAGE_BYTES_AT, customizer::MZ_PAGE_COUNT_AT,
                                  customizer::MZ_STACK_SEGMENT_AT, customizer::MZ_CHECKSUM_AT};
    for (std::size_t field : fields) {
        if (at == field || at == field + 1)
            return true;
    }
    return false;
}

void check_result(const std::uint8_t* skeleton, std::size_t length, const customizer::PatchPlan& plan,
                  const std::uint8_t* block, const std::uint8_t* out) {
    using fuzz::require;
    const std::size_t block_length = settings::FIXED_PART_SIZE + plan.new_pattern_bytes;
    require(plan.old_end <= length);
    require(plan.new_length == plan.block_start + block_length + (length - plan.old_end));
    const bool elf = plan.format == customizer::SkeletonFormat::ELF;
    require(elf ? (out[0] == 0x7F && out[1] == 'E') : (out[0] == 'M' && out[1] == 'Z'));
    for (std::size_t at = 2; at < plan.block_start; ++at) {
        if (at == plan.reference_at || at == plan.reference_at + 1 || (!elf && mz_length_field(at)))
            continue;
        require(out[at] == skeleton[at]);
    }
    const auto moved = static_cast<std::uint16_t>(word_at(skeleton, plan.reference_at) -
                                                  plan.old_pattern_bytes + plan.new_pattern_bytes);
    require(word_at(out, plan.reference_at) == moved);
    for (std::size_t i = 0; i < block_length; ++i)
        require(out[plan.block_start + i] == block[i]);
    for (std::size_t i = plan.old_end; i < length; ++i)
        require(out[plan.block_start + block_length + i - plan.old_end] == skeleton[i]);
    if (!elf) {
        const customizer::MzLengthFields fields = customizer::mz_length_fields(plan.new_length);
        require(word_at(out, customizer::MZ_PAGE_COUNT_AT) == fields.page_count);
        require(std::size_t{fields.page_count} * customizer::MZ_PAGE_BYTES >= plan.new_length);
        require(std::size_t{fields.page_count} * customizer::MZ_PAGE_BYTES < plan.new_length + 512);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto new_pattern_bytes = static_cast<std::uint16_t>(word_at(data, 0) % 1200);
    const std::size_t length = size - 2;
    const std::unique_ptr<std::uint8_t[]> skeleton(new std::uint8_t[length]);
    std::copy(data + 2, data + size, skeleton.get());
    const std::span<const std::uint8_t> bytes(skeleton.get(), length);

    const auto marker = settings::find_bytes(bytes, settings::BLOCK_MARKER);
    const auto reference = settings::find_bytes(bytes, settings::FILE_SLOT_REFERENCE_CODE);
    if (!marker || !reference)
        return 0;
    const customizer::PatchPlan plan =
        customizer::plan_patch(skeleton.get(), length, *marker + settings::BLOCK_MARKER_DISTANCE,
                               *reference + settings::FILE_SLOT_REFERENCE_CODE.size(), new_pattern_bytes);
    if (!plan.result.ok) {
        fuzz::require(plan.result.message != nullptr);
        return 0;
    }
    const std::size_t block_length = settings::FIXED_PART_SIZE + new_pattern_bytes;
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[block_length]);
    for (std::size_t i = 0; i < block_length; ++i)
        block[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[plan.new_length]);
    customizer::assemble_new_viewer(skeleton.get(), plan, block.get(), out.get());
    check_result(skeleton.get(), length, plan, block.get(), out.get());
    return 0;
}
