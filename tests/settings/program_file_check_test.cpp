/*
 * Feeds whole program files to check_program_file and looks at its verdict. tiny_elf makes a
 * minimal ELF file around some code bytes, and viewer_file appends a matching data image to it.
 * The tests start from such a file and then change its first bytes, its code, single bytes of the
 * data image or its length. A sound file also has to report where its image and block start.
 */
#include "settings/program_file_check.h"

#include "settings/image_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace settings;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The smallest ELF file the checker understands: a 64-bit little-endian
// header, no segments or sections, then code bytes.
Bytes tiny_elf(const Bytes& code) {
    // The ELF64 header is 64 bytes long, so the code begins at offset 64, the value the section
    // entry gives below.
    Bytes elf(64, 0);
    elf[0] = 0x7F;
    elf[1] = 'E';
    elf[2] = 'L';
    elf[3] = 'F';
    elf[4] = 2;
    elf[5] = 1;
    // Sizes of one program header entry, 56, and one section header entry, 64.
    elf[0x36] = 56;
    elf[0x3A] = 64;
    elf.insert(elf.end(), code.begin(), code.end());
    // A section covering the code, so that it counts as part of the image.
    const std::size_t table = elf.size();
    elf.resize(table + 64 * 2, 0);  // section 0 is empty, section 1 the code
    Bytes& e = elf;
    const std::size_t s1 = table + 64;
    e[s1 + 4] = 1;  // program bits
    e[s1 + 0x18] = 64;
    // Only the lowest byte of the section size is set, so the code has to be shorter than 256
    // bytes.
    e[s1 + 0x20] = static_cast<std::uint8_t>(code.size());
    // The header's section table offset, low byte first. With 32 bytes of code the table starts at
    // 64 + 32 = 96.
    e[0x28] = static_cast<std::uint8_t>(table & 0xFF);
    e[0x29] = static_cast<std::uint8_t>(table >> 8);
    e[0x3C] = 2;
    return elf;
}

Bytes viewer_file(const Bytes& code = Bytes(32, 0x90), const Bytes& patterns = {}, std::uint16_t count = 0) {
    Bytes file = tiny_elf(code);
    SettingsBlock block = delivered_settings();
    // keep_paragraphs depends on the length of the finished file, which includes the image that
    // holds it. A first image is made only to measure it; the field has a fixed width, so the
    // second image is just as long. A length of 4000 would give 4000 / 16 + 2 = 252.
    const std::size_t length = file.size() + make_data_image(block, PatternList{patterns, count}).size();
    block.keep_paragraphs = static_cast<std::uint16_t>(length / 16 + 2);
    const Bytes image = make_data_image(block, PatternList{patterns, count});
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

TEST(ProgramFileCheck, AViewerWithItsDataImageIsSound) {
    const Bytes patterns{0x08, 0x00, 0xB9, 0x00, 0x28, 0x01, 0x0C, 0x2A};
    const Bytes file = viewer_file(Bytes(32, 0x90), patterns, 1);
    const ProgramFileCheck check = check_program_file(file, ProgramKind::VIEWER);
    EXPECT_TRUE(check.ok) << check.problem;
    // The data image starts where the ELF file ends: 64 header bytes, 32 of code and two section
    // entries make 224.
    EXPECT_EQ(check.data_image, tiny_elf(Bytes(32, 0x90)).size());
    EXPECT_EQ(check.block, check.data_image + BLOCK_OFFSET);

    // Only the first two bytes differ from the viewer. TK and TQ both pass as a skeleton, and
    // neither kind passes as the other.
    Bytes skeleton = file;
    skeleton[0] = 'T';
    skeleton[1] = 'K';
    EXPECT_TRUE(check_program_file(skeleton, ProgramKind::SKELETON).ok);
    skeleton[1] = 'Q';
    EXPECT_TRUE(check_program_file(skeleton, ProgramKind::SKELETON).ok);
    EXPECT_FALSE(check_program_file(skeleton, ProgramKind::VIEWER).ok);
    EXPECT_FALSE(check_program_file(file, ProgramKind::SKELETON).ok);
}

TEST(ProgramFileCheck, MarkersInsideTheElfImageAreRefused) {
    struct Case {
        const char* what;
        Bytes code;
    };
    const std::vector<Case> cases = {
        {"file slot reference", {0x90, 0x51, 0x8D, 0x36, 0x00, 0x00}},
        {"save marker", {0x90, 0xEE, 0xEE, 0xEE, 0x00, 0x90}},
        {"block marker", Bytes(BLOCK_MARKER.begin(), BLOCK_MARKER.end())},
    };
    // Each file also has the real markers in its data image, so the check has to notice a second
    // one within the part that the section covers. The wording of the problem is tested as well,
    // to be sure it was refused for this reason.
    for (const Case& k : cases) {
        const ProgramFileCheck check = check_program_file(viewer_file(k.code), ProgramKind::VIEWER);
        EXPECT_FALSE(check.ok) << k.what;
        EXPECT_NE(std::string(check.problem).find("inside the program image"), std::string::npos)
            << k.what << ": " << check.problem;
    }
    // EE EE EE without its zero byte is no save marker to the viewer, so code
    // may hold it.
    const ProgramFileCheck harmless =
        check_program_file(viewer_file({0x90, 0xEE, 0xEE, 0xEE, 0x90}), ProgramKind::VIEWER);
    EXPECT_TRUE(harmless.ok) << harmless.problem;
}

TEST(ProgramFileCheck, AnInconsistentBlockIsRefused) {
    const Bytes patterns{0x08, 0x00, 0xB9, 0x00, 0x28, 0x01, 0x0C, 0x2A};
    const Bytes good = viewer_file(Bytes(32, 0x90), patterns, 1);
    const std::size_t image = check_program_file(good, ProgramKind::VIEWER).data_image;
    const std::size_t block = image + BLOCK_OFFSET;
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Each case changes one byte of a sound file. The first two make the reference and the block
    // disagree about the table, the third counts two records where there is one, the fourth clears
    // the low byte of the paragraph count, and the last gives a record length below the minimum of
    // 8.
    const std::vector<Case> cases = {
        {"reference operand", image + FILE_SLOT_REFERENCE_OPERAND, 0x00},
        {"file_slot_table_offset", block + OFFSET_FILE_SLOT_TABLE_OFFSET, 0x01},
        {"pattern_count", block + OFFSET_PATTERN_COUNT, 2},
        {"keep_paragraphs", block + OFFSET_KEEP_PARAGRAPHS, 0x00},
        {"record_length", block + FIXED_PART_SIZE, 0x07},
    };
    for (const Case& k : cases) {
        Bytes file = good;
        file[k.at] = k.value;
        EXPECT_FALSE(check_program_file(file, ProgramKind::VIEWER).ok) << k.what;
    }
    // A file cut inside its FileSlot table.
    const Bytes cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(check_program_file(cut, ProgramKind::VIEWER).ok);
}

TEST(ProgramFileCheck, ElfHeadersThatPointOutsideTheFileAreNotUnderstood) {
    Bytes elf = tiny_elf(Bytes(8, 0x90));
    // The section table is the last thing in the file, so the image ends with the table and not
    // with the code.
    EXPECT_EQ(elf_image_end(elf), elf.size());
    Bytes far = elf;
    // The table offset is eight bytes wide from 0x28 on, so 0x2F is its highest byte.
    far[0x2F] = 0x7F;  // section table offset far beyond the file
    EXPECT_FALSE(elf_image_end(far));
    // 40 bytes are less than the 64 of the header.
    EXPECT_FALSE(elf_image_end(Bytes(elf.begin(), elf.begin() + 40)));
    EXPECT_FALSE(check_program_file(Bytes{0x7F, 'E', 'L', 'F'}, ProgramKind::VIEWER).ok);
}
