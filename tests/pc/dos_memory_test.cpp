/*
 * Checks the DOS memory calls on models whose program block and arena are mostly made small, so
 * that addresses and exhaustion can be worked out by hand. Sizes and segments count paragraphs of
 * 16 bytes.
 */
#include "pc/model/pc_model.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(DosMemory, AllocateFreeAndReuseFirstFit) {
    PcModel m({.arena_paragraphs = 0x3000});
    MemoryResult a = m.dos_allocate(0x1000);
    MemoryResult b = m.dos_allocate(0x1000);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    // Blocks lie side by side, with no paragraph between them for a header.
    EXPECT_EQ(b.segment, a.segment + 0x1000);
    EXPECT_EQ(m.dos_free(a.segment), DOS_OK);
    MemoryResult c = m.dos_allocate(0x800);
    // The free space above b would also hold 0x800 paragraphs, but the lowest hole wins.
    EXPECT_EQ(c.segment, a.segment);
    // This frees c, which has a's old segment; the next call is the double free.
    EXPECT_EQ(m.dos_free(a.segment), DOS_OK);
    EXPECT_EQ(m.dos_free(a.segment), DOS_INVALID_BLOCK);
    EXPECT_EQ(m.dos_free(0x1234), DOS_INVALID_BLOCK);
}

TEST(DosMemory, ExhaustedArenaReportsCodeEightAndTheLargestBlock) {
    PcModel m({.arena_paragraphs = 0x200});
    MemoryResult big = m.dos_allocate(0x201);
    EXPECT_EQ(big.error, DOS_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(big.largest_paragraphs, 0x200u);
    ASSERT_TRUE(m.dos_allocate(0x200).ok());
    EXPECT_EQ(m.dos_allocate(1).error, DOS_NOT_ENOUGH_MEMORY);
    // Cut to 16 bits, this size would be 0.
    EXPECT_EQ(m.dos_allocate(0x10000).error, DOS_NOT_ENOUGH_MEMORY);
}

TEST(DosMemory, ResizeTheProgramBlock) {
    PcModel m({.program_paragraphs = 0x1000, .arena_paragraphs = 0x100});
    EXPECT_EQ(m.dos_allocate(0x200).error, DOS_NOT_ENOUGH_MEMORY);
    // Gives back 0xF00 paragraphs; the arena's own 0x100 could not hold the next block.
    ASSERT_TRUE(m.dos_resize(m.psp_segment(), 0x100).ok());  // shrinking frees the rest
    ASSERT_TRUE(m.dos_allocate(0x200).ok());
    MemoryResult grow = m.dos_resize(m.psp_segment(), 0x2000);
    EXPECT_EQ(grow.error, DOS_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(m.dos_resize(0x1234, 1).error, DOS_INVALID_BLOCK);
}

TEST(DosMemory, BlocksNeverCoverALongCommandTail) {
    PcModel m({.program_paragraphs = 0x10, .arena_paragraphs = 0x1000});
    std::string long_argument(3000, 'a');
    m.set_command_line({long_argument, "/f"});
    ASSERT_TRUE(m.dos_resize(m.psp_segment(), 0x10).ok());
    MemoryResult block = m.dos_allocate(0x100);
    ASSERT_TRUE(block.ok());
    // The tail is a space, 3000 letters, a space and "/f", 3004 bytes from 0x81, far beyond the
    // 256 bytes the program block was resized to.
    EXPECT_GE(uint32_t{block.segment} * 16, uint32_t{m.psp_segment()} * 16 + 0x81 + 3004);
}

TEST(DosMemory, SegmentsMapToRealBytes) {
    PcModel m;
    MemoryResult block = m.dos_allocate(0x1000);
    ASSERT_TRUE(block.ok());
    uint8_t* bytes = m.memory(block.segment);
    bytes[0] = 1;
    bytes[0xFFFF] = 2;  // a full 64 KB segment is writable
    EXPECT_EQ(m.memory(static_cast<uint16_t>(block.segment + 1)), bytes + 16);
    EXPECT_EQ(m.memory(BIOS_DATA_SEGMENT), m.memory(0) + 0x400);
}
