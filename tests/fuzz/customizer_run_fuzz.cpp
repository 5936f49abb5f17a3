// libFuzzer target for a whole customizer run: the input is the
// customization file, given with a small sound skeleton to a run on the
// model PC that answers Y to every question. A run that succeeds leaves a
// new viewer that passes the program file check and loads as the viewer
// loads its own program file; a run that fails leaves no output and no
// temporary file. Neither input file changes, no file stays open, and a
// second run over the new viewer makes the same viewer again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "customizer/flow.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_files.h"
#include "host/linux/linux_pc.h"
#include "pc/key_table.h"
#include "settings/data_image.h"
#include "settings/image_builder.h"
#include "settings/program_file_check.h"
#include "support/temp_folder.h"
#include "viewer/core/program_file.h"
#include "viewer/core/viewer_state.h"

namespace {

using fuzz::Bytes;
using fuzz::read_file;
using fuzz::require;
using fuzz::write_file;

// A skeleton as the build makes one, small: a 64-bit ELF header that names
// no segments, some code bytes, and a fresh data image; "TK" in place of the
// signature's first two bytes.
Bytes make_skeleton() {
    Bytes file(64, 0);
    const std::uint8_t identity[] = {'T', 'K', 'L', 'F', 2, 1, 1};
    std::copy(std::begin(identity), std::end(identity), file.begin());
    file[0x10] = 2;     // an executable
    file[0x12] = 0x3E;  // for x86-64
    file[0x14] = 1;
    file[0x34] = 64;  // header size
    file[0x36] = 56;  // program header size
    file[0x3A] = 64;  // section header size
    file.resize(file.size() + 200, 0x90);
    settings::SettingsBlock block = settings::template_settings();
    block.keep_paragraphs = settings::keep_paragraphs_for(
        file.size() + settings::make_data_image(block, settings::PatternList{}).size());
    const Bytes image = settings::make_data_image(block, settings::PatternList{});
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// The new viewer loads as the viewer loads its own program file, and its
// pattern list walks to exactly the records its block counts.
void check_loads(const std::string& path) {
    const Bytes file = read_file(path);
    const settings::ProgramFileCheck check =
        settings::check_program_file(file, settings::ProgramKind::VIEWER);
    require(check.ok);
    host::LinuxPc machine;
    machine.set_environment({}, path);
    viewer::Viewer viewer(machine);
    std::vector<std::uint8_t> image;
    require(viewer::load_data_image(viewer, image));
    require(viewer.patterns.pattern_count == viewer.settings.pattern_count &&
            viewer.patterns.bytes.size() == viewer.settings.pattern_bytes);
    settings::PatternListReader reader(viewer.patterns);
    settings::PatternRecord record;
    std::uint16_t records = 0;
    while (reader.next(record))
        ++records;
    require(records == viewer.settings.pattern_count && !reader.stopped_at_malformed());
    require(machine.open_file_count() == 0);
}

// One customizer run that answers Y to every question; its exit code.
std::uint8_t run(const std::string& cus, const std::string& skl, const std::string& out) {
    host::LinuxPc machine;
    machine.set_standard_output([](const std::uint8_t*, std::size_t) { return true; });
    machine.set_command_line({cus, skl, out});
    constexpr std::uint16_t yes = pc::character_word('Y');
    int asked = 0;
    machine.set_key_source([&asked](pc::PcModel& m, bool wait) {
        // Y to the questions; then input ends, which answers N.
        if (!wait)
            return true;
        if (++asked > 4)
            return false;
        m.push_key(yes);
        return true;
    });
    const std::uint8_t code = customizer::run_customizer(machine);
    require(machine.exited() && machine.exit_code() == code && machine.open_file_count() == 0);
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Bytes skeleton = make_skeleton();
    const TempFolder folder;
    const Bytes customization(data, data + size);
    const std::string cus = folder.file("c.cus"), skl = folder.file("s.skl"), out = folder.file("new");
    write_file(cus, customization);
    write_file(skl, skeleton);

    const std::uint8_t code = run(cus, skl, out);
    require(read_file(cus) == customization && read_file(skl) == skeleton);
    if (code != customizer::EXIT_SUCCESS_CODE) {
        require(code == customizer::EXIT_FAILURE_CODE);
        require(fuzz::names_in(folder.path()) == (std::vector<std::string>{"c.cus", "s.skl"}));
        return 0;
    }
    check_loads(out);
    require(fuzz::names_in(folder.path()) == (std::vector<std::string>{"c.cus", "new", "s.skl"}));
    // Again over the viewer just made, which the run asks to replace: the
    // same viewer.
    const Bytes first = read_file(out);
    require(run(cus, skl, out) == customizer::EXIT_SUCCESS_CODE);
    require(read_file(out) == first);
    require(fuzz::names_in(folder.path()) == (std::vector<std::string>{"c.cus", "new", "s.skl"}));
    return 0;
}
