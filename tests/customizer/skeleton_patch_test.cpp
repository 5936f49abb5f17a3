// The new viewer is the skeleton with the new block in place, its tail moved,
// the file slot reference relocated and, for MZ, the length fields mended.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "customizer/messages.h"
#include "customizer/skeleton_patch.h"

namespace customizer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks plan_patch and assemble_new_viewer on skeletons built in memory, without files or a
// customizer run. make_skeleton lays out the bytes and records where the reference, the block and
// the data segment are; patch plans the change, builds a block from the plan and assembles the
// result. Tests then compare the result with the skeleton, or read the plan's message when it was
// refused. The plan has to come first, as it gives both the size of the output buffer and the
// words that belong in the block.
std::uint16_t word_at(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
void put_word(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A made-up skeleton: a header, code holding the file slot reference, the
// data segment from data_start with the block at block_start, its old
// pattern list, the FileSlot table (80 bytes of 0xAB here, so that it can be
// found again) and a tail of distinct bytes.
struct FakeSkeleton {
    Bytes bytes;
    // Index of the 16-bit offset itself, just behind the three opcode bytes.
    std::size_t reference_at = 0;
    // Index of the block's first word, the length of the pattern list. The list starts 42 bytes
    // further on.
    std::size_t block_start = 0;
    // The table offsets in the block and in the reference count from here, not from the start of
    // the file.
    std::size_t data_start = 0;
    std::uint16_t pattern_bytes = 0;
};

// Builds header, code, 20 bytes of data, the block with its list, the table and the tail, in that
// order. code_bytes must be at least 105, as the opcode and its word take up bytes 100 to 104 of
// the code.
FakeSkeleton make_skeleton(bool elf, std::uint16_t old_pattern_bytes, std::size_t tail_bytes,
                           std::size_t code_bytes = 1000) {
    FakeSkeleton s;
    s.pattern_bytes = old_pattern_bytes;
    s.bytes.assign(MZ_HEADER_BYTES + code_bytes, 0x90);
    s.bytes[0] = 'T';
    s.bytes[1] = 'K';
    if (elf) {
        s.bytes[2] = 'L';
        s.bytes[3] = 'F';
    } else {
        // Values that cannot pass for correct ones, so that a field left unmended shows up.
        put_word(s.bytes, 2, 0x1111);
        put_word(s.bytes, 4, 0x2222);
        put_word(s.bytes, 14, 0x3333);
        put_word(s.bytes, 16, 0x4444);  // initial stack pointer: kept
        put_word(s.bytes, 18, 0x5555);
    }
    const std::size_t opcode_at = MZ_HEADER_BYTES + 100;
    s.bytes[opcode_at] = 0x51;
    s.bytes[opcode_at + 1] = 0x8D;
    s.bytes[opcode_at + 2] = 0x36;
    s.reference_at = opcode_at + 3;
    s.data_start = s.bytes.size();
    for (std::size_t i = 0; i < 20; ++i)
        s.bytes.push_back(static_cast<std::uint8_t>('m' + i % 3));
    s.block_start = s.bytes.size();
    // The block lies 20 bytes into the data segment, so with an old list of 30 bytes the table's
    // offset is 20 + 42 + 30 = 92.
    const std::uint16_t table =
        static_cast<std::uint16_t>(s.block_start - s.data_start + 42 + old_pattern_bytes);
    // The filler differs from the table's 0xAB, which keeps the table's first byte recognizable.
    s.bytes.resize(s.bytes.size() + 42 + old_pattern_bytes, 0x77);
    put_word(s.bytes, s.block_start, old_pattern_bytes);
    put_word(s.bytes, s.block_start + 2, table);
    put_word(s.bytes, s.reference_at, table);
    s.bytes.insert(s.bytes.end(), 80, 0xAB);
    // Multiplying by 7 gives no value twice within 256 bytes, so a tail shifted by even one byte
    // does not compare equal.
    for (std::size_t i = 0; i < tail_bytes; ++i)
        s.bytes.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    return s;
}

struct Patched {
    PatchPlan plan;
    Bytes bytes;
};

// Does what a caller of the two functions has to do: plan, fill the block, provide the buffer,
// assemble. If the plan is refused, bytes stays empty and the message can be read from the plan.
Patched patch(const FakeSkeleton& s, std::uint16_t new_pattern_bytes) {
    Patched p;
    p.plan = plan_patch(s.bytes.data(), s.bytes.size(), s.block_start, s.reference_at, new_pattern_bytes);
    if (!p.plan.result.ok)
        return p;
    // 0xCC occurs neither in the old block's filler nor in the table, so bytes of the new block
    // can be told from both.
    Bytes block(42 + new_pattern_bytes, 0xCC);
    put_word(block, 0, new_pattern_bytes);
    // The table offset and the paragraph count depend on the new length, so they are taken from
    // the plan and not from the old block.
    put_word(block, 2, p.plan.file_slot_table_offset);
    put_word(block, 6, p.plan.keep_paragraphs);
    // assemble_new_viewer writes through a bare pointer, so the buffer must have its full length
    // beforehand.
    p.bytes.assign(p.plan.new_length, 0);
    assemble_new_viewer(s.bytes.data(), p.plan, block.data(), p.bytes.data());
    return p;
}

TEST(MzHeader, DeliveredViewerArithmetic) {
    // 9929 = 19 * 512 + 201, hence 20 pages with 201 bytes in the last. The stack segment is (9929
    // - 512) / 16 + 1 = 588 + 1 = 0x24D, and the paragraphs to keep are 9929 / 16 + 2 = 622.
    const MzLengthFields fields = mz_length_fields(9929);
    EXPECT_EQ(fields.last_page_bytes, 201);
    EXPECT_EQ(fields.page_count, 20);
    EXPECT_EQ(fields.stack_segment, 0x24D);
    EXPECT_EQ(settings::keep_paragraphs_for(9929), 622);
}

TEST(MzHeader, LengthOfWholePages) {
    // 10240 is exactly 20 * 512. A full last page is written as 0 bytes, and the page count must
    // not go up to 21.
    const MzLengthFields fields = mz_length_fields(10240);
    EXPECT_EQ(fields.last_page_bytes, 0);
    EXPECT_EQ(fields.page_count, 20);
    EXPECT_EQ(fields.stack_segment, (10240 - 512) / 16 + 1);
}

TEST(KeepParagraphs, HeldAtTheLargestWordForLongFiles) {
    // 0xFFFD + 2 reaches 0xFFFF exactly, the last value that needs no limit. The 50 MB file would
    // need over three million paragraphs and is held at the same value.
    EXPECT_EQ(settings::keep_paragraphs_for(0xFFFD * 16), 0xFFFF);
    EXPECT_EQ(settings::keep_paragraphs_for(50u * 1024 * 1024), 0xFFFF);
}

TEST(SkeletonPatch, MzResultOf9929BytesHasTheDeliveredHeader) {
    FakeSkeleton s = make_skeleton(false, 10, 0);
    const std::size_t length_with_eight = s.bytes.size() - 10 + 8;
    // Lengthens the tail so that the result has exactly 9929 bytes once the list of 10 bytes has
    // been replaced by one of 8.
    s.bytes.resize(s.bytes.size() + (9929 - length_with_eight), 0x42);
    const Patched p = patch(s, 8);
    ASSERT_TRUE(p.plan.result.ok);
    ASSERT_EQ(p.bytes.size(), 9929u);
    EXPECT_EQ(p.bytes[0], 'M');
    EXPECT_EQ(p.bytes[1], 'Z');
    EXPECT_EQ(word_at(p.bytes, 2), 201);
    EXPECT_EQ(word_at(p.bytes, 4), 20);
    EXPECT_EQ(word_at(p.bytes, 14), 0x24D);
    EXPECT_EQ(word_at(p.bytes, 16), 0x4444);
    EXPECT_EQ(word_at(p.bytes, 18), 0);
    EXPECT_EQ(word_at(p.bytes, s.block_start + 6), 622);
}

TEST(SkeletonPatch, MzResultOfWholePages) {
    FakeSkeleton s = make_skeleton(false, 0, 0);
    // The old list is empty, so five new bytes bring the result to 10240.
    s.bytes.resize(10240 - 5, 0x42);
    const Patched p = patch(s, 5);
    ASSERT_TRUE(p.plan.result.ok);
    ASSERT_EQ(p.bytes.size(), 10240u);
    EXPECT_EQ(word_at(p.bytes, 2), 0);
    EXPECT_EQ(word_at(p.bytes, 4), 20);
}

// For a shorter, an equal and a longer pattern list, in both formats: the
// relocated reference, the block's file_slot_table_offset and the place the
// FileSlot table really moved to agree, and the tail follows unchanged.
TEST(SkeletonPatch, ReferenceAndTableFollowThePatternList) {
    for (bool elf : {false, true}) {
        // The old list has 30 bytes. With 300 new ones the table's offset is 20 + 42 + 300 = 362,
        // which no longer fits in one byte, so both bytes of the relocated word are tested.
        for (std::uint16_t new_bytes : {0, 3, 30, 60, 300}) {
            const FakeSkeleton s = make_skeleton(elf, 30, 57);
            const Patched p = patch(s, new_bytes);
            ASSERT_TRUE(p.plan.result.ok) << elf << " " << new_bytes;
            const std::size_t table_at = s.block_start + 42 + new_bytes;
            ASSERT_EQ(p.bytes.size(), s.bytes.size() - 30 + new_bytes);
            EXPECT_EQ(p.bytes[table_at], 0xAB);
            EXPECT_EQ(p.bytes[table_at + 79], 0xAB);
            // Together with the two checks above this fixes the table's place exactly: a table
            // moved too far forward would leave 0xAB here.
            EXPECT_NE(p.bytes[table_at - 1], 0xAB);
            const std::uint16_t expected = static_cast<std::uint16_t>(table_at - s.data_start);
            EXPECT_EQ(word_at(p.bytes, s.reference_at), expected);
            EXPECT_EQ(word_at(p.bytes, s.block_start + 2), expected);
            // 137 bytes are the table's 80 and the tail's 57.
            EXPECT_TRUE(std::equal(s.bytes.end() - 137, s.bytes.end(), p.bytes.end() - 137));
        }
    }
}

TEST(SkeletonPatch, SameListLengthChangesOnlyTheSignatureBlockAndHeader) {
    const FakeSkeleton s = make_skeleton(false, 30, 57);
    const Patched p = patch(s, 30);
    ASSERT_TRUE(p.plan.result.ok);
    ASSERT_EQ(p.bytes.size(), s.bytes.size());
    for (std::size_t i = 0; i < s.bytes.size(); ++i) {
        // The last field mended in the header is the word at 18, so changes end before byte 20.
        // The block covers 42 + 30 = 72 bytes. The reference lies outside both and must come out
        // with its old value, 92.
        const bool header = i < 20;
        const bool block = i >= s.block_start && i < s.block_start + 72;
        if (!header && !block) {
            EXPECT_EQ(p.bytes[i], s.bytes[i]) << i;
        }
    }
}

TEST(SkeletonPatch, ElfSkeletonGetsItsSignatureBackAndNoHeaderChange) {
    const FakeSkeleton s = make_skeleton(true, 10, 5);
    const Patched p = patch(s, 20);
    ASSERT_TRUE(p.plan.result.ok);
    EXPECT_EQ(p.plan.format, SkeletonFormat::ELF);
    EXPECT_EQ(p.bytes[0], 0x7F);
    EXPECT_EQ(p.bytes[1], 'E');
    EXPECT_EQ(p.bytes[2], 'L');
    EXPECT_EQ(p.bytes[3], 'F');
    // In an MZ result several words in this range are rewritten; here they must stay as they were.
    EXPECT_TRUE(std::equal(s.bytes.begin() + 4, s.bytes.begin() + 512, p.bytes.begin() + 4));
    EXPECT_EQ(word_at(p.bytes, s.block_start + 6), settings::keep_paragraphs_for(p.bytes.size()));
}

TEST(SkeletonPatch, TqIsASkeletonLikeTk) {
    FakeSkeleton tk = make_skeleton(false, 8, 3);
    FakeSkeleton tq = tk;
    tq.bytes[1] = 'Q';
    const Patched a = patch(tk, 16);
    const Patched b = patch(tq, 16);
    // Two refused plans would both give empty bytes and compare equal, so success has to be
    // established first.
    ASSERT_TRUE(b.plan.result.ok);
    EXPECT_EQ(a.bytes, b.bytes);
}

TEST(SkeletonPatch, RefusedSkeletons) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. A case may damage the
        // file's bytes or the positions handed to plan_patch.
        void (*spoil)(FakeSkeleton&);
        const char* message;
    };
    // Several cases sit right at a limit: a block 41 bytes before the end lacks one byte of its
    // fixed 42, a reference one byte before the block reaches into it with its second byte, and
    // one at 18 covers the last mended header field.
    const Case cases[] = {
        {"finished viewer", [](FakeSkeleton& s) { s.bytes[0] = 'M', s.bytes[1] = 'Z'; }, NOT_A_SKELETON},
        {"other marker", [](FakeSkeleton& s) { s.bytes[1] = 'X'; }, NOT_A_SKELETON},
        {"block at the very end", [](FakeSkeleton& s) { s.block_start = s.bytes.size() - 41; },
         SKELETON_NOT_UNDERSTOOD},
        {"block behind the end", [](FakeSkeleton& s) { s.block_start = s.bytes.size() + 5; },
         SKELETON_NOT_UNDERSTOOD},
        {"pattern list past the end", [](FakeSkeleton& s) { put_word(s.bytes, s.block_start, 0xFFFF); },
         SKELETON_NOT_UNDERSTOOD},
        {"reference behind the block", [](FakeSkeleton& s) { s.reference_at = s.block_start + 3; },
         SKELETON_NOT_UNDERSTOOD},
        {"reference overlapping the block", [](FakeSkeleton& s) { s.reference_at = s.block_start - 1; },
         SKELETON_NOT_UNDERSTOOD},
        {"reference overlapping the marker", [](FakeSkeleton& s) { s.reference_at = s.block_start - 17; },
         SKELETON_NOT_UNDERSTOOD},
        {"reference in the header's mended fields", [](FakeSkeleton& s) { s.reference_at = 18; },
         SKELETON_NOT_UNDERSTOOD},
        {"tiny file", [](FakeSkeleton& s) { s.bytes.resize(3); }, SKELETON_NOT_UNDERSTOOD},
    };
    for (const Case& c : cases) {
        // Each case starts from a new skeleton, so damage does not add up from one to the next.
        FakeSkeleton s = make_skeleton(false, 10, 5);
        c.spoil(s);
        EXPECT_STREQ(patch(s, 10).plan.result.message, c.message) << c.name;
    }
}

TEST(SkeletonPatch, MzSkeletonShorterThanItsHeaderIsRefused) {
    FakeSkeleton s;
    s.bytes.assign(200, 0);
    s.bytes[0] = 'T';
    s.bytes[1] = 'K';
    s.reference_at = 10;
    s.block_start = 100;
    EXPECT_STREQ(patch(s, 0).plan.result.message, SKELETON_NOT_UNDERSTOOD);
    // With these two bytes the same file counts as ELF, for which the length of the MZ header does
    // not matter, and the plan is accepted.
    s.bytes[2] = 'L';
    s.bytes[3] = 'F';
    EXPECT_TRUE(patch(s, 0).plan.result.ok);
}

TEST(SkeletonPatch, MzResultShorterThanItsHeaderIsRefused) {
    // A block inside the header with a long old pattern list: dropping the list
    // would leave a file shorter than its header, whose stack segment,
    // (length - 512) / 16 + 1, has no value.
    FakeSkeleton s;
    s.bytes.assign(600, 0);
    s.bytes[0] = 'T';
    s.bytes[1] = 'K';
    s.reference_at = 30;
    s.block_start = 100;
    // The list ends at 100 + 42 + 400 = 542, inside the 600 bytes, so the block itself is sound.
    // Dropping the list would leave 200 bytes.
    put_word(s.bytes, s.block_start, 400);
    EXPECT_STREQ(patch(s, 0).plan.result.message, SKELETON_NOT_UNDERSTOOD);
    // With the list's length unchanged the result keeps 600 bytes, and the stack segment is 88 /
    // 16 + 1 = 6.
    const Patched whole = patch(s, 400);
    ASSERT_TRUE(whole.plan.result.ok);
    EXPECT_EQ(word_at(whole.bytes, 14), (600 - 512) / 16 + 1);
}

TEST(SkeletonPatch, MzResultWhoseStackSegmentWouldNotFitIsRefused) {
    // The stack segment field holds (length - 512) / 16 + 1 in 16 bits.
    const std::size_t longest = 512 + 0xFFFFu * 16u - 1u;
    FakeSkeleton s = make_skeleton(false, 0, 0);
    // The old list is empty, so 10 new bytes reach the longest length exactly and 11 go one beyond
    // it.
    s.bytes.resize(longest - 10, 0x42);
    EXPECT_TRUE(patch(s, 10).plan.result.ok);
    EXPECT_STREQ(patch(s, 11).plan.result.message, SKELETON_NOT_UNDERSTOOD);
    // An ELF result has no such field and may be longer.
    s.bytes[2] = 'L';
    s.bytes[3] = 'F';
    EXPECT_TRUE(patch(s, 11).plan.result.ok);
}

}  // namespace
}  // namespace customizer
