// check_program_file [--skeleton] FILE
//
// Checks a viewer program file (or, with --skeleton, a skeleton) as the build
// made it: the markers found first inside the data image behind the ELF
// image, and the block consistent with its pattern list, its FileSlot table
// and the file's length. Exit code 0 and a line saying what was checked when
// all of it holds, 1 with the problem named.
#include <cstdio>
#include <cstring>
#include <vector>

#include "settings/program_file_check.h"
#include "tools/file_bytes.h"

int main(int argc, char** argv) {
    const bool skeleton = argc == 3 && std::strcmp(argv[1], "--skeleton") == 0;
    if (argc != 2 && !skeleton) {
        std::fprintf(stderr, "usage: check_program_file [--skeleton] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::vector<std::uint8_t> file;
    if (!tools::read_file(path, file)) {
        std::fprintf(stderr, "check_program_file: %s: cannot be read\n", path);
        return 1;
    }
    const settings::ProgramFileCheck check = settings::check_program_file(
        file, skeleton ? settings::ProgramKind::SKELETON : settings::ProgramKind::VIEWER);
    if (!check.ok) {
        std::fprintf(stderr, "check_program_file: %s: %s\n", path, check.problem);
        return 1;
    }
    std::printf(
        "%s: %s checked: no marker in the ELF image, data image at %zu, block at %zu; "
        "pattern list, FileSlot table and keep_paragraphs agree with the %zu bytes\n",
        path, skeleton ? "skeleton" : "viewer", check.data_image, check.block, file.size());
    return 0;
}
