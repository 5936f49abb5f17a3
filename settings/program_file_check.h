// Checks of a finished program file or skeleton: the ELF image as linked,
// then the data image, with the three markers first found inside the data
// image at their places. For the build tools only (it uses the block marker).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace settings {

enum class ProgramKind { VIEWER, SKELETON };

// Where an ELF file's own contents end: past its headers, program segments,
// sections and section header table, whichever reaches furthest. Nothing
// when bytes is no whole 64-bit little-endian ELF header, or the tables it
// names lie outside bytes. The signature (the first four bytes) is left to
// the caller, so a skeleton's headers read as they stand.
std::optional<std::size_t> elf_image_end(std::span<const std::uint8_t> bytes);

struct ProgramFileCheck {
    bool ok = false;
    const char* problem = "";    // a sentence saying what is wrong, when not ok
    std::size_t data_image = 0;  // file offset of the data image
    std::size_t block = 0;       // file offset of the block
};

// Checks a program file:
// - it starts with 7F 45 4C 46 (a viewer) or "TK"/"TQ" and "LF" (a skeleton);
// - 51 8D 36, the block marker and EE EE EE 00 do not occur in the ELF image,
//   and their first occurrences are the data image's reference, marker and
//   save marker, at their fixed distances;
// - the block's file_slot_table_offset equals the reference operand and the
//   offset of the pattern list plus pattern_bytes, the FileSlot table lies
//   within the file, and the pattern list walks to exactly pattern_count
//   sound records (at most 30) of pattern_bytes in all;
// - keep_paragraphs is the file length / 16 + 2 (at most 0xFFFF).
ProgramFileCheck check_program_file(std::span<const std::uint8_t> file, ProgramKind kind);

}  // namespace settings
