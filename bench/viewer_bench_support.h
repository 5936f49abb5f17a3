// Shared by the viewer benchmarks: a program file with a data image (the
// delivered viewer's when it is built, else a plain one), a machine whose
// keys come from a list, and generated text files.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/linux/linux_pc.h"
#include "settings/data_image.h"
#include "settings/image_builder.h"
#include "settings/settings_block.h"

namespace viewer_bench {

namespace fs = std::filesystem;

struct KeysUsedUp {};

// Generated files go to TINTARY_BENCH_DIR when it is set (and stay there
// for the next run), else to a private folder removed at exit.
struct ScratchFolder {
    fs::path path;
    bool remove = false;
    ScratchFolder() {
        if (const char* named = std::getenv("TINTARY_BENCH_DIR")) {
            path = named;
            std::error_code ignored;
            fs::create_directories(path, ignored);
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "tintary-bench-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        path = made != nullptr ? fs::path(made) : fs::temp_directory_path();
        remove = made != nullptr;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (remove)
            fs::remove_all(path, ignored);
    }
};

inline fs::path scratch_folder() {
    static ScratchFolder folder;
    return folder.path;
}

inline fs::path make_program_copy();

// The delivered viewer (TINTARY_VIEWER, else ./tintary) with hues on and no
// colour question, copied into the scratch folder; else a plain program file.
inline fs::path program_file() {
    static const fs::path copy = make_program_copy();
    return copy;
}

inline fs::path make_program_copy() {
    fs::path copy = scratch_folder() / "tintary";
    const char* named = std::getenv("TINTARY_VIEWER");
    fs::path delivered = named != nullptr ? fs::path(named) : fs::path("tintary");
    std::vector<std::uint8_t> bytes;
    if (fs::exists(delivered)) {
        std::ifstream in(delivered, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::optional<std::size_t> marker = settings::find_settings_marker(bytes);
    if (marker && *marker + 13 <= bytes.size()) {
        bytes[*marker + 7] = settings::HUE_ON;
    } else {
        settings::SettingsBlock block = settings::delivered_settings();
        block.hue_state = settings::HUE_ON;
        std::vector<std::uint8_t> none;
        settings::PatternList list{std::span<const std::uint8_t>(none), 0};
        bytes.assign(4096, 0x90);
        std::vector<std::uint8_t> image = settings::make_data_image(block, list);
        bytes.insert(bytes.end(), image.begin(), image.end());
    }
    std::ofstream out(copy, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return copy;
}

// Keys handed over one per wait; when they run out the run is unwound.
inline void script_keys(pc::PcModel& machine, std::vector<std::uint16_t> keys) {
    std::size_t next = 0;
    machine.set_key_source([keys, next](pc::PcModel& m, bool wait) mutable {
        if (!wait)
            return true;
        if (next == keys.size())
            throw KeysUsedUp{};
        m.push_key(keys[next++]);
        return true;
    });
}

inline long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace viewer_bench
