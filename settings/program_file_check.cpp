/*
 * Decides whether a finished program file or skeleton is consistent, stopping at the first
 * problem. The signature is checked first, then the end of the linked program is worked out from
 * its headers. The first occurrence of each marker must start at or after that end and fit one
 * common image start. Only then are the block, its pattern list and its length field read, each
 * step relying on bounds that earlier steps have proved.
 */
#include "settings/program_file_check.h"

#include <algorithm>

#include "settings/image_builder.h"

namespace settings {
namespace {

// Builds the value from the highest byte down, so 38 00 with width 2 gives 0x0038 = 56. The caller
// must make sure that at + width lies within bytes and that width is at most 8.
std::uint64_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i > 0; --i)
        value = (value << 8) | bytes[at + i - 1];
    return value;
}

constexpr std::size_t ELF_HEADER_SIZE = 64;
constexpr std::size_t MZ_HEADER_BYTES = 512;
constexpr std::size_t ELF_PROGRAM_HEADER_SIZE = 56;
constexpr std::size_t ELF_SECTION_HEADER_SIZE = 64;
constexpr std::uint32_t SECTION_WITHOUT_BYTES = 8;  // SHT_NOBITS: .bss takes no file space

// The end of a table of count entries of entry_size at offset, or nothing
// when it does not lie within a file of size bytes.
std::optional<std::uint64_t> table_end(std::uint64_t offset, std::uint64_t count, std::uint64_t entry_size,
                                       std::size_t size) {
    // Dividing the room left, instead of multiplying count, keeps huge header values from
    // overflowing. In a file of 1000 bytes, a table at 64 with 56-byte entries has room for 936 /
    // 56 = 16 of them. The offset test comes first so that size - offset cannot wrap.
    if (offset > size || count > (size - offset) / entry_size)
        return std::nullopt;
    return offset + count * entry_size;
}

// Starts from a new result, so a refusal carries ok = false and zero offsets even when the image
// was already located.
ProgramFileCheck refuse(const char* problem) {
    ProgramFileCheck check;
    check.problem = problem;
    return check;
}

// An ELF program has "LF" at bytes 2 and 3; anything else is an MZ program.
bool is_elf(std::span<const std::uint8_t> file) {
    return file.size() >= 4 && file[2] == 'L' && file[3] == 'F';
}

bool signature_fits(std::span<const std::uint8_t> file, ProgramKind kind) {
    if (file.size() < 4)
        return false;
    if (kind == ProgramKind::VIEWER)
        return is_elf(file) ? file[0] == 0x7F && file[1] == 'E' : file[0] == 'M' && file[1] == 'Z';
    // Only the first two bytes are tested for a skeleton; bytes 2 and 3 later decide whether its
    // headers are read as ELF or MZ.
    return file[0] == 'T' && (file[1] == 'K' || file[1] == 'Q');
}

// Where the program as linked ends. An MZ header describes the whole file
// once the customizer has mended it, so only its 512 bytes are known to be
// the program's own.
std::optional<std::size_t> program_image_end(std::span<const std::uint8_t> file) {
    if (is_elf(file))
        return elf_image_end(file);
    if (file.size() < MZ_HEADER_BYTES)
        return std::nullopt;
    return MZ_HEADER_BYTES;
}

// The pattern list of the block walks to exactly pattern_count sound records
// that fill pattern_bytes.
bool pattern_list_sound(std::span<const std::uint8_t> list, std::uint16_t pattern_count) {
    if (pattern_count > MAX_PATTERN_COUNT)
        return false;
    PatternListReader reader(PatternList{list, pattern_count});
    PatternRecord record;
    std::size_t records = 0;
    std::size_t bytes = 0;
    while (reader.next(record)) {
        ++records;
        bytes += record.record_length;
    }
    // The reader also stops quietly at pattern_count or at the end of the bytes, so both totals
    // are compared. Two records of 8 and 10 bytes in a 20-byte list give the right count but leave
    // 2 bytes over, and fail. An empty list with a count of 0 passes.
    return !reader.stopped_at_malformed() && records == pattern_count && bytes == list.size();
}

}  // namespace

std::optional<std::size_t> elf_image_end(std::span<const std::uint8_t> bytes) {
    // Byte 4 is the ELF class, 2 for 64-bit, and byte 5 the data encoding, 1 for little-endian;
    // the field offsets below hold only for that form.
    if (bytes.size() < ELF_HEADER_SIZE || bytes[4] != 2 || bytes[5] != 1)
        return std::nullopt;
    std::uint64_t end = ELF_HEADER_SIZE;
    const std::uint64_t ph_offset = little_endian(bytes, 0x20, 8);
    const std::uint64_t ph_count = little_endian(bytes, 0x38, 2);
    const std::uint64_t sh_offset = little_endian(bytes, 0x28, 8);
    const std::uint64_t sh_count = little_endian(bytes, 0x3C, 2);
    // The loops step by fixed entry sizes, so the header must state the same ones. The section
    // entry size matters only when there are sections.
    if (little_endian(bytes, 0x36, 2) != ELF_PROGRAM_HEADER_SIZE ||
        (sh_count != 0 && little_endian(bytes, 0x3A, 2) != ELF_SECTION_HEADER_SIZE))
        return std::nullopt;
    const auto ph_end = table_end(ph_offset, ph_count, ELF_PROGRAM_HEADER_SIZE, bytes.size());
    const auto sh_end = table_end(sh_offset, sh_count, ELF_SECTION_HEADER_SIZE, bytes.size());
    if (!ph_end || !sh_end)
        return std::nullopt;
    end = std::max({end, *ph_end, *sh_end});
    for (std::uint64_t i = 0; i < ph_count; ++i) {
        // table_end has shown that the whole table lies in the file, so the reads from this entry
        // stay in bounds.
        const std::size_t at = ph_offset + i * ELF_PROGRAM_HEADER_SIZE;
        const std::uint64_t offset = little_endian(bytes, at + 0x08, 8);
        // This is the segment's size in the file, not in memory, which can be larger because of
        // zero-filled data.
        const std::uint64_t file_size = little_endian(bytes, at + 0x20, 8);
        if (offset > bytes.size() || file_size > bytes.size() - offset)
            return std::nullopt;
        end = std::max(end, offset + file_size);
    }
    for (std::uint64_t i = 0; i < sh_count; ++i) {
        const std::size_t at = sh_offset + i * ELF_SECTION_HEADER_SIZE;
        // Such a section's size describes memory only; counting it could push the end past the
        // real contents or refuse a good file.
        if (little_endian(bytes, at + 0x04, 4) == SECTION_WITHOUT_BYTES)
            continue;
        const std::uint64_t offset = little_endian(bytes, at + 0x18, 8);
        const std::uint64_t size = little_endian(bytes, at + 0x20, 8);
        if (offset > bytes.size() || size > bytes.size() - offset)
            return std::nullopt;
        end = std::max(end, offset + size);
    }
    return static_cast<std::size_t>(end);
}

ProgramFileCheck check_program_file(std::span<const std::uint8_t> file, ProgramKind kind) {
    if (!signature_fits(file, kind))
        return refuse(kind == ProgramKind::VIEWER ? "the file does not start with an ELF or MZ signature"
                                                  : "the file does not start with TK or TQ");
    // The ELF header's fields are read, not its signature, so a skeleton's
    // "TK" needs no restoring first.
    const auto elf_end = program_image_end(file);
    if (!elf_end)
        return refuse("the program's headers are not understood");

    const auto reference = find_bytes(file, FILE_SLOT_REFERENCE_CODE);
    if (!reference)
        return refuse("the file slot reference (51 8D 36) is missing");
    // Offsets of first occurrences are compared, so a match that starts in the program and runs
    // past its end is refused too.
    if (*reference < *elf_end)
        return refuse("51 8D 36 occurs inside the program image");
    const auto marker = find_bytes(file, BLOCK_MARKER);
    if (!marker)
        return refuse("the block marker is missing");
    if (*marker < *elf_end)
        return refuse("the block marker occurs inside the program image");
    // The save marker as the viewer finds it: EE EE EE and its zero byte.
    const auto save = find_settings_marker(file);
    if (!save)
        return refuse("the save marker (EE EE EE 00) is missing");
    if (*save < *elf_end)
        return refuse("EE EE EE 00 occurs inside the program image");

    const std::size_t image = *reference;
    ProgramFileCheck check;
    check.data_image = image;
    check.block = image + BLOCK_OFFSET;
    if (*marker != image + BLOCK_MARKER_OFFSET)
        return refuse("the block marker does not follow the file slot reference");
    // An empty result also compares unequal to image, so a save marker too early for a header is
    // refused here.
    if (find_data_image(file) != image)
        return refuse("the first save marker is not at offset 8 of the block");

    const std::span<const std::uint8_t> data = file.subspan(image);
    const auto block = read_image_block(data);
    if (!block)
        return refuse("the file ends inside the block");
    if (file_slot_reference_value(data) != block->file_slot_table_offset)
        return refuse("the file slot reference and file_slot_table_offset differ");
    // The sum is made in std::size_t and does not wrap at 16 bits, so an oversized pattern_bytes
    // cannot match by accident.
    if (block->file_slot_table_offset != PATTERN_LIST_OFFSET + block->pattern_bytes)
        return refuse("file_slot_table_offset is not the end of the pattern list");
    if (data.size() < std::size_t{block->file_slot_table_offset} + FILE_SLOT_TABLE_SIZE)
        return refuse("the file ends before the end of the FileSlot table");
    // The two checks before this one prove that the list lies inside data, which subspan needs;
    // keep them ahead of it.
    if (!pattern_list_sound(data.subspan(PATTERN_LIST_OFFSET, block->pattern_bytes), block->pattern_count))
        return refuse("the pattern list does not hold pattern_count sound records of pattern_bytes");
    // The value depends on the whole file's length, so it must be set again whenever bytes are
    // added or removed. A file of 32000 bytes needs 2000 + 2 = 2002.
    if (block->keep_paragraphs != keep_paragraphs_for(file.size()))
        return refuse("keep_paragraphs is not the file length / 16 + 2");
    check.ok = true;
    return check;
}

}  // namespace settings
