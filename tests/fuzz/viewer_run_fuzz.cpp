// libFuzzer target for a whole viewer run on the model PC: a fuzzed
// settings block and pattern list in the program file, up to 40 fuzzed keys
// and a fuzzed text file. The run must end (the keys run out into an ended
// input, which gives Escape), and the program file keeps its length and
// every byte but the saved span; no temporary file is left beside it.
//
// Input: a mode byte (bit 0: the 42 bytes are written over the block as they
// stand, not laid out afresh; bits 1-2: the adapter; bit 3: an 84-key
// keyboard; bits 4-5: the rows found at start; bit 6: a keystroke parameter
// leads the text, ended by a NUL; bit 7: a terminal's size in the next two
// bytes, columns - 80 and rows - 24, and bits 1-2 the text's encoding), the
// block's 42 bytes, the pattern count, the list's length (two bytes) and
// bytes, the key count and one byte per key, then the text file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_files.h"
#include "host/terminal/adapter_choice.h"
#include "host/linux/linux_pc.h"
#include "pc/key_table.h"
#include "settings/data_image.h"
#include "settings/image_builder.h"
#include "settings/settings_block.h"
#include "support/temp_folder.h"
#include "viewer/main/start_up.h"

namespace {

using fuzz::Bytes;
using fuzz::read_file;
using fuzz::require;
using fuzz::write_file;

constexpr std::size_t MOST_KEYS = 40;
// The program part ahead of the data image: bytes that hold no marker.
constexpr std::size_t FILLER_BYTES = 500;

// A byte below 80h types that character on the US keyboard; one from 80h
// is the extended key of scan code byte - 80h (arrows, F keys, Alt+letter).
std::uint16_t key_word(std::uint8_t b) {
    if (b < 0x80)
        return pc::character_word(b);
    return static_cast<std::uint16_t>((b - 0x80) << 8);
}

pc::MachineConfig machine_config(std::uint8_t mode, fuzz::InputBytes& input) {
    if (mode & 0x80) {
        // A terminal of 80 to 335 columns and 24 to 279 rows, as the program
        // sees one.
        host::TerminalSize terminal;
        terminal.columns = 80 + input.byte();
        terminal.rows = 24 + input.byte();
        return host::choose_machine_config(terminal);
    }
    pc::MachineConfig config;
    const pc::Adapter adapters[] = {pc::Adapter::VGA, pc::Adapter::EGA, pc::Adapter::CGA, pc::Adapter::MDA};
    config.adapter = adapters[(mode >> 1) & 3];
    config.keyboard = (mode & 8) ? pc::KeyboardType::STANDARD_84 : pc::KeyboardType::ENHANCED;
    const std::uint8_t rows[] = {25, 43, 50, 25};
    config.initial_rows = rows[(mode >> 4) & 3];
    return config;
}

Bytes program_file(fuzz::InputBytes& input, bool raw_block) {
    const Bytes fixed = input.bytes(settings::FIXED_PART_SIZE);
    settings::FixedPartBytes fixed_part{};
    std::copy(fixed.begin(), fixed.end(), fixed_part.begin());
    const auto count = static_cast<std::uint16_t>(input.byte() % 41);
    const Bytes list = input.bytes(input.word() % 600);

    settings::SettingsBlock block = settings::read_block(fixed_part);
    Bytes image = settings::make_data_image(block, settings::PatternList{list, count});
    if (raw_block) {
        // A hand-edited block: every field as given but the save marker, so
        // that the viewer still finds its image.
        const Bytes marker(image.begin() + settings::BLOCK_OFFSET + settings::OFFSET_SAVE_MARKER,
                           image.begin() + settings::BLOCK_OFFSET + settings::OFFSET_SAVE_MARKER +
                               settings::SAVE_MARKER_SIZE);
        std::copy(fixed_part.begin(), fixed_part.end(), image.begin() + settings::BLOCK_OFFSET);
        std::copy(marker.begin(), marker.end(),
                  image.begin() + settings::BLOCK_OFFSET + settings::OFFSET_SAVE_MARKER);
    }
    Bytes file(FILLER_BYTES, 0x90);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// The save on exit changes the saved span at the first settings marker and
// nothing else.
void check_saved(const Bytes& before, const Bytes& after) {
    require(after.size() == before.size());
    const auto marker = settings::find_settings_marker(before);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool in_span = marker && i >= *marker && i < *marker + settings::SAVED_SPAN;
        require(in_span || after[i] == before[i]);
    }
}

}  // namespace

// The find prompts remember their texts in the user's state folder: a
// private one for the whole run, never the real home's.
const TempFolder& state_home() {
    static const TempFolder folder;
    static const bool set = setenv("XDG_STATE_HOME", folder.path().c_str(), 1) == 0;
    (void)set;
    return folder;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    state_home();
    fuzz::InputBytes input(data, size);
    const std::uint8_t mode = input.byte();
    const pc::MachineConfig config = machine_config(mode, input);
    const Bytes program = program_file(input, (mode & 1) != 0);
    std::vector<std::uint16_t> keys;
    const std::size_t key_count = input.byte() % (MOST_KEYS + 1);
    for (const std::uint8_t b : input.bytes(key_count))
        keys.push_back(key_word(b));
    Bytes text = input.rest();
    // Bit 6: the text up to its first NUL is a keystroke parameter instead.
    std::vector<std::string> arguments = {""};
    if (mode & 0x40) {
        const auto nul = std::find(text.begin(), text.end(), 0);
        arguments.emplace_back(text.begin(), nul);
        text.erase(text.begin(), nul == text.end() ? nul : nul + 1);
    }

    const TempFolder folder;
    const std::string program_path = folder.file("tintary"), text_path = folder.file("t.txt");
    write_file(program_path, program);
    std::filesystem::permissions(program_path, std::filesystem::perms(0755));
    write_file(text_path, text);

    host::LinuxPc machine(config);
    // On a terminal, bits 1-2 choose the text's encoding as the option
    // does: 0 from the file's start, 1 UTF-8, 2 the PC's own.
    const int encoding = (mode & 0x80) ? (mode >> 1) & 3 : 0;
    if (encoding == 1 || encoding == 2)
        machine.choose_utf8_text(encoding == 1);
    arguments[0] = text_path;
    machine.set_command_line(arguments);
    machine.set_environment({"PATH=/bin"}, program_path);
    machine.set_printer([](const std::uint8_t*, std::size_t) { return true; });
    std::size_t next = 0;
    machine.set_key_source([&keys, &next](pc::PcModel& m, bool wait) {
        if (!wait)
            return true;
        if (next == keys.size())
            return false;
        m.push_key(keys[next++]);
        return true;
    });
    viewer::run_viewer(machine);
    require(machine.exited());
    check_saved(program, read_file(program_path));
    require(read_file(text_path) == text);
    require(fuzz::names_in(folder.path()) == (std::vector<std::string>{"t.txt", "tintary"}));
    return 0;
}
