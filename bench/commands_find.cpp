// Find on large files: F for a text near the end of a 1 GB file (compare
// with `grep -F -i -m1 -b TEXT FILE` on the same file), and N stepping
// through a file with 100,000 hits. The files are generated under /tmp once
// and kept (TINTARAY_BENCH_DIR overrides the folder).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "host/linux/linux_pc.h"
#include "pc/key_table.h"
#include "support/scripted_keys.h"
#include "settings/settings_block.h"
#include "viewer/commands/commands.h"
#include "viewer/core/screen_frame.h"
#include "viewer/main/start_up.h"
#include "viewer/core/viewer_state.h"

namespace {

constexpr std::uint64_t GIGABYTE = 1ull << 30;
// The filler lines hold the word "needle" too, but not "Quartz", so the full text occurs once in
// the file.
constexpr char NEEDLE[] = "Quartz Needle 7731";
constexpr int HIT_COUNT = 100000;

std::string bench_dir() {
    const char* dir = std::getenv("TINTARAY_BENCH_DIR");
    return dir != nullptr ? dir : "/tmp";
}

// Asks for at least the size, because big_file overshoots its target; a path that stat fails on
// counts as absent.
bool exists_with_size(const std::string& path, std::uint64_t size) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= size;
}

// About 1 GB of numbered prose lines with the needle in the last 1 MB.
std::string big_file() {
    std::string path = bench_dir() + "/tintaray-bench-1g.txt";
    // The write loop below ends at GIGABYTE or more, so a shorter leftover is written afresh.
    if (exists_with_size(path, GIGABYTE)) {
        return path;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::string chunk;
    std::uint64_t written = 0;
    std::uint64_t line = 0;
    bool needle_written = false;
    while (written < GIGABYTE) {
        chunk.clear();
        while (chunk.size() < (1u << 20)) {
            chunk += "Line " + std::to_string(line++) +
                     " of the generated text, with words that never make the needle.\r\n";
        }
        // Chunks are slightly over 1 MiB, so with about 1,022 MiB written the sum first reaches 1
        // GiB: the needle closes this chunk and one more follows. That last chunk meets the size
        // test too, and the flag keeps it from adding a second needle.
        if (!needle_written && written + 2 * chunk.size() >= GIGABYTE) {
            chunk += std::string("Here is the ") + NEEDLE + " near the end.\r\n";
            needle_written = true;
        }
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        written += chunk.size();
    }
    std::fclose(out);
    return path;
}

// 100,000 short lines, each with one hit.
std::string hits_file() {
    std::string path = bench_dir() + "/tintaray-bench-hits.txt";
    // A non-empty file is enough here, so a new HIT_COUNT takes effect once the kept file is
    // deleted.
    if (exists_with_size(path, 1)) {
        return path;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < HIT_COUNT; ++i) {
        std::fprintf(out, "entry %d: hit\r\n", i);
    }
    std::fclose(out);
    return path;
}

// A viewer started on one file and driven by scripted keys. The machine is declared first because
// the viewer is constructed from it.
struct RunningViewer {
    host::LinuxPc machine;
    pc::ScriptedKeys keys;
    viewer::Viewer viewer{machine};

    explicit RunningViewer(const std::string& path) {
        machine.set_command_line({path});
        keys.attach(machine, false);
        // This replaces the whole settings block, so it has to come before the single fields set
        // below.
        viewer.settings = settings::template_settings();
        viewer.settings.text_attr = 0x1E;
        viewer.settings.message_attr = 0x70;
        viewer.settings.find_attr = 0x4F;
        viewer.settings.hue_state = settings::HUE_OFF;
        viewer.settings.standard_video_mode = 0;
        viewer.settings.find_row = 5;
        viewer.settings.pattern_count = 0;
        viewer.settings.pattern_bytes = 0;
        viewer::init_key_legend(viewer);
        viewer::init_title_line(viewer);
        viewer::initialise_viewer(viewer);
    }

    void find(const char* text) {
        // The answer and its Enter are queued before the command runs, since nothing can type them
        // during the call.
        keys.text(text);
        keys.key(pc::WORD_ENTER);
        viewer::find_command(viewer);
    }
};

void BM_FindNearTheEndOf1GB(benchmark::State& state) {
    std::string path = big_file();
    RunningViewer running(path);
    for (auto _ : state) {
        // Typed in lower case while the file has capitals, so a hit needs a search that ignores
        // case, as grep does with -i.
        running.find("quartz needle 7731");
        benchmark::DoNotOptimize(running.viewer.commands.find_position);
    }
    state.counters["hit_offset"] = static_cast<double>(running.viewer.commands.find_position);
    // Counts the bytes up to the hit for each iteration, not the size of the file.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(running.viewer.commands.find_position));
}
BENCHMARK(BM_FindNearTheEndOf1GB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextThrough100000Hits(benchmark::State& state) {
    std::string path = hits_file();
    RunningViewer running(path);
    for (auto _ : state) {
        running.find("hit");
        // Starts at 1 because the find above brings the first hit: 1 + 99,999 steps make 100,000.
        for (int i = 1; i < HIT_COUNT; ++i) {
            viewer::find_next_command(running.viewer);
        }
        benchmark::DoNotOptimize(running.viewer.commands.find_hit_line);
    }
    state.counters["last_hit_line"] = static_cast<double>(running.viewer.commands.find_hit_line);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * HIT_COUNT);
}
BENCHMARK(BM_NextThrough100000Hits)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
