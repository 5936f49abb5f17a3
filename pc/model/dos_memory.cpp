// The DOS memory arena: paragraph blocks between the program's block and
// the top of the arena, first fit, with DOS's codes 7, 8 and 9.

#include "pc/model/pc_model.h"

#include <algorithm>
#include <vector>

namespace pc {

namespace {

// BX is 16 bits: no request can ask for more.
constexpr uint32_t MAX_REQUEST = 0xFFFF;

}  // namespace

// Both dos_allocate and largest_free_paragraphs begin their walk over the blocks here.
uint16_t PcModel::arena_floor() const {
    // Blocks never cover the PSP's command tail, however long it is.
    return static_cast<uint16_t>(psp_segment_ + tail_paragraphs_);
}

// The range is half open, in paragraphs: with a block at 2000h of 100h, a range from 2100h is free
// and one from 20FFh is not. A block to ignore is matched by address, so the pointer must lead
// into blocks_.
bool PcModel::block_range_free(uint32_t start, uint32_t end, const MemoryBlock* ignore) const {
    if (end > arena_top_)
        return false;
    for (const MemoryBlock& b : blocks_) {
        if (&b == ignore)
            continue;
        uint32_t b_end = b.segment + b.paragraphs;
        if (start < b_end && b.segment < end)
            return false;
    }
    return true;
}

// Measures the gaps between blocks, which needs blocks_ in segment order. With the floor at 1000h,
// one block at 1200h of 100h and the top at 2000h, the gaps are 200h and D00h, and D00h is
// returned.
uint32_t PcModel::largest_free_paragraphs() const {
    uint32_t cursor = arena_floor();
    uint32_t largest = 0;
    for (const MemoryBlock& b : blocks_) {
        if (b.segment > cursor)
            largest = std::max(largest, b.segment - cursor);
        cursor = std::max(cursor, b.segment + b.paragraphs);
    }
    if (arena_top_ > cursor)
        largest = std::max(largest, arena_top_ - cursor);
    return std::min(largest, MAX_REQUEST);
}

MemoryResult Machine::dos_allocate(uint32_t paragraphs) {
    PcModel& model = model_of(*this);
    if (paragraphs > MAX_REQUEST)
        return {0, DOS_NOT_ENOUGH_MEMORY, model.largest_free_paragraphs()};
    std::vector<PcModel::MemoryBlock>& blocks = model.blocks_;
    const uint32_t top = model.arena_top_;
    uint32_t cursor = model.arena_floor();
    // The extra round past the last block tries the space up to the arena's top.
    for (size_t i = 0; i <= blocks.size(); ++i) {
        uint32_t gap_end = i < blocks.size() ? blocks[i].segment : top;
        // The first comparison keeps the unsigned subtraction from wrapping where a block begins
        // below the cursor.
        if (gap_end >= cursor && gap_end - cursor >= paragraphs && cursor + paragraphs <= top) {
            PcModel::MemoryBlock block{static_cast<uint16_t>(cursor), paragraphs};
            // Going in before the block that ends the gap keeps the list in segment order.
            blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(i), block);
            return {block.segment, DOS_OK, 0};
        }
        if (i < blocks.size())
            cursor = std::max(cursor, blocks[i].segment + blocks[i].paragraphs);
    }
    return {0, DOS_NOT_ENOUGH_MEMORY, model.largest_free_paragraphs()};
}

// Freed space needs no joining, since gaps are worked out anew from the blocks that remain. Only a
// block's exact first segment matches.
DosError Machine::dos_free(uint16_t segment) {
    std::vector<PcModel::MemoryBlock>& blocks = model_of(*this).blocks_;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].segment == segment) {
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
            return DOS_OK;
        }
    }
    return DOS_INVALID_BLOCK;
}

// The block is resized in place and never moves; a refusal leaves its size as it was.
MemoryResult Machine::dos_resize(uint16_t segment, uint32_t paragraphs) {
    PcModel& model = model_of(*this);
    for (PcModel::MemoryBlock& b : model.blocks_) {
        if (b.segment != segment)
            continue;
        if (paragraphs > MAX_REQUEST)
            return {segment, DOS_NOT_ENOUGH_MEMORY, 0};
        // Shrinking needs no room, and for growth only the added paragraphs are tested.
        if (paragraphs <= b.paragraphs ||
            model.block_range_free(b.segment + b.paragraphs, uint32_t{b.segment} + paragraphs, &b)) {
            b.paragraphs = paragraphs;
            return {segment, DOS_OK, 0};
        }
        // The most this block could grow to, as DOS reports it in BX.
        uint32_t end = model.arena_top_;
        // A block at 1000h whose next neighbour starts at 1400h is reported as able to reach 400h.
        for (const PcModel::MemoryBlock& other : model.blocks_)
            if (other.segment > b.segment)
                end = std::min<uint32_t>(end, other.segment);
        return {segment, DOS_NOT_ENOUGH_MEMORY, std::min(end - b.segment, MAX_REQUEST)};
    }
    return {segment, DOS_INVALID_BLOCK, 0};
}

}  // namespace pc
