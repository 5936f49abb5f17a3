// make_skeleton BARE_VIEWER SKELETON
//
// Makes the skeleton from the bare viewer as linked: appends a fresh data
// image (the settings template with an empty pattern list) and puts "TK" in
// place of the signature's first two bytes (7F 45 of the Linux viewer, "MZ"
// of the DOS viewer). The customizer builds every viewer from it.
#include <cstdio>
#include <vector>

#include "settings/data_image.h"
#include "settings/image_builder.h"
#include "settings/program_file_check.h"
#include "tools/file_bytes.h"

namespace {

int fail(const char* what, const char* path) {
    std::fprintf(stderr, "make_skeleton: %s: %s\n", path, what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_skeleton BARE_VIEWER SKELETON\n");
        return 2;
    }
    std::vector<std::uint8_t> file;
    if (!tools::read_file(argv[1], file))
        return fail("cannot be read", argv[1]);
    // The DOS viewer (an MZ file from cmake/dos.cmake) ends where its load
    // image ends; the customizer mends its header for the new length.
    const bool mz = file.size() >= 512 && file[0] == 'M' && file[1] == 'Z';
    if (!mz) {
        const auto elf_end = settings::elf_image_end(file);
        if (!elf_end || file[0] != 0x7F || file[1] != 'E' || file[2] != 'L' || file[3] != 'F')
            return fail("is neither a 64-bit ELF file nor an MZ file", argv[1]);
        if (*elf_end != file.size())
            return fail("has bytes behind its ELF image (already a viewer?)", argv[1]);
    }
    // The markers must be found first in the data image, so none may occur in
    // the code ahead of it: each as the programs look for it (the save
    // marker with its zero byte, as the viewer finds it).
    if (settings::find_bytes(file, settings::FILE_SLOT_REFERENCE_CODE))
        return fail("holds 51 8D 36, the file slot reference's code bytes", argv[1]);
    if (settings::find_bytes(file, settings::BLOCK_MARKER))
        return fail("holds the block marker", argv[1]);
    if (settings::find_settings_marker(file))
        return fail("holds EE EE EE 00, the save marker", argv[1]);

    settings::SettingsBlock block = settings::template_settings();
    const std::vector<std::uint8_t> image = settings::make_data_image(block, settings::PatternList{});
    block.keep_paragraphs = settings::keep_paragraphs_for(file.size() + image.size());
    const std::vector<std::uint8_t> sized = settings::make_data_image(block, settings::PatternList{});
    file.insert(file.end(), sized.begin(), sized.end());
    file[0] = 'T';
    file[1] = 'K';

    const settings::ProgramFileCheck check =
        settings::check_program_file(file, settings::ProgramKind::SKELETON);
    if (!check.ok)
        return fail(check.problem, argv[2]);
    if (!tools::write_file(argv[2], file))
        return fail("cannot be written", argv[2]);
    return 0;
}
