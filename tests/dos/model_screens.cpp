// model_screens ADAPTER PROGRAM_FILE KEYS SCREENS [ARGUMENTS...]
//
// Runs the viewer on the model of the PC, as the DOS viewer runs in DOSBox:
// the adapter (MDA, CGA, EGA or VGA) at 25 rows, the data image read from
// PROGRAM_FILE (and the settings saved into it), the key words of KEYS
// typed one per wait, and every screen the presenter is shown written to
// SCREENS in the DOS programs' capture format (pc/dos/test_script.cpp).
// When the keys are used up, input has ended: every read gives Escape.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/linux/linux_pc.h"
#include "viewer/main/start_up.h"

namespace {

bool adapter_named(const char* name, pc::Adapter& adapter) {
    const struct {
        const char* name;
        pc::Adapter adapter;
    } adapters[] = {{"MDA", pc::Adapter::MDA},
                    {"CGA", pc::Adapter::CGA},
                    {"EGA", pc::Adapter::EGA},
                    {"VGA", pc::Adapter::VGA}};
    for (const auto& known : adapters)
        if (std::strcmp(known.name, name) == 0) {
            adapter = known.adapter;
            return true;
        }
    return false;
}

std::vector<std::uint16_t> read_key_words(const char* path) {
    std::vector<std::uint16_t> words;
    if (std::FILE* file = std::fopen(path, "rb")) {
        int low = 0;
        int high = 0;
        while ((low = std::fgetc(file)) != EOF && (high = std::fgetc(file)) != EOF)
            words.push_back(static_cast<std::uint16_t>(low | high << 8));
        std::fclose(file);
    }
    return words;
}

void write_screen(pc::PcModel& machine, std::FILE* out) {
    const std::uint16_t cursor = machine.bios_word(pc::BDA_CURSOR_POSITIONS);
    const std::uint16_t shape = machine.bios_word(pc::BDA_CURSOR_TYPE);
    const int rows = machine.screen_rows();
    const unsigned char head[6] = {'S',
                                   static_cast<unsigned char>(rows),
                                   static_cast<unsigned char>(cursor >> 8),
                                   static_cast<unsigned char>(cursor),
                                   static_cast<unsigned char>(shape >> 8),
                                   static_cast<unsigned char>(shape)};
    std::fwrite(head, 1, sizeof head, out);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < pc::SCREEN_COLUMNS; ++column) {
            const pc::Cell cell = machine.cell(row, column);
            std::fputc(cell.character, out);
            std::fputc(cell.attribute, out);
        }
}

}  // namespace

int main(int argc, char** argv) {
    pc::MachineConfig config;
    if (argc < 5 || !adapter_named(argv[1], config.adapter)) {
        std::fprintf(stderr,
                     "usage: model_screens MDA|CGA|EGA|VGA PROGRAM_FILE KEYS SCREENS [ARGUMENTS...]\n");
        return 2;
    }
    const std::vector<std::uint16_t> keys = read_key_words(argv[3]);
    std::FILE* out = std::fopen(argv[4], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "model_screens: %s cannot be written\n", argv[4]);
        return 1;
    }
    host::LinuxPc machine(config);
    machine.set_command_line(std::vector<std::string>(argv + 5, argv + argc));
    machine.set_environment({"COMSPEC=Z:\\COMMAND.COM"}, argv[2]);
    machine.set_presenter([out](pc::PcModel& m) { write_screen(m, out); });
    std::size_t next = 0;
    machine.set_key_source([&keys, &next](pc::PcModel& m, bool wait) {
        if (!wait)
            return true;
        if (next >= keys.size())
            return false;
        m.push_key(keys[next++]);
        return true;
    });
    viewer::run_viewer(machine);
    std::fclose(out);
    return machine.exited() ? machine.exit_code() : 0;
}
