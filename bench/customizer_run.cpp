// A whole customizer run inside the process: the delivered customization
// file and a skeleton the size of the Release viewer's, on a fresh model PC
// each time, so that the figure is the customizer's own work without the
// cost of starting a program.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "customizer/flow.h"
#include "host/linux/linux_pc.h"
#include "pc/key_table.h"
#include "support/scripted_keys.h"
#include "settings/image_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t SKELETON_CODE_BYTES = 180 * 1024;

fs::path make_folder() {
    std::string pattern = (fs::temp_directory_path() / "tintkit-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    const fs::path folder = pattern;
    const fs::path source = fs::path(__FILE__).parent_path().parent_path() / "delivered" / "TINTARY.CUS";
    fs::copy_file(source, folder / "TINTARY.CUS");
    std::vector<std::uint8_t> skeleton(SKELETON_CODE_BYTES, 0x90);
    skeleton[0] = 'T';
    skeleton[1] = 'K';
    skeleton[2] = 'L';
    skeleton[3] = 'F';
    const std::vector<std::uint8_t> image = settings::make_data_image(settings::template_settings(), {});
    skeleton.insert(skeleton.end(), image.begin(), image.end());
    std::ofstream(folder / "TINTARY.SKL", std::ios::binary)
        .write(reinterpret_cast<const char*>(skeleton.data()), static_cast<std::streamsize>(skeleton.size()));
    return folder;
}

void customizer_run_on_the_delivered_file(benchmark::State& state) {
    const fs::path folder = make_folder();
    const std::vector<std::string> arguments = {
        (folder / "TINTARY.CUS").string(), (folder / "TINTARY.SKL").string(), (folder / "newview").string()};
    for (auto _ : state) {
        host::LinuxPc machine;
        machine.set_standard_output([](const std::uint8_t*, std::size_t) { return true; });
        machine.set_command_line(arguments);
        pc::ScriptedKeys keys;
        keys.key(pc::character_word('Y')).key(pc::character_word('Y'));  // Y to both questions
        keys.attach(machine);
        if (customizer::run_customizer(machine) != 0)
            state.SkipWithError("the run failed");
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(customizer_run_on_the_delivered_file)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
