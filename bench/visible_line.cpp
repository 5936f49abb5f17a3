// The display transform on lines as pagers get them: git's coloured log,
// a manual page in overstrike, and plain text. Bytes per second of line
// made visible; and F through a 256 MB coloured log, which is searched line
// by line in its visible form (compare BM_FindNearTheEndOf1GB of
// bench_commands_find, the raw search, and `grep -c` on the same file).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "host/linux/linux_pc.h"
#include "pc/key_table.h"
#include "settings/settings_block.h"
#include "support/scripted_keys.h"
#include "viewer/commands/commands.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/visible_line.h"
#include "viewer/main/start_up.h"

namespace {

std::vector<std::string> lines_of(int kind) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        if (kind == 0) {
            lines.push_back("\x1b[33mcommit 3f9c2a1b" + std::to_string(i) +
                            "\x1b[m\x1b[33m (\x1b[m\x1b[1;36mHEAD\x1b[m)");
            lines.push_back(
                "    Painter: a page of rows much like rows shown elsewhere may be scrolled first");
            lines.push_back("\x1b[32m+    const int width = c + 1 < columns ? 2 : 1;\x1b[m");
        } else if (kind == 1) {
            lines.push_back("N\bNA\bAM\bME\bE");
            lines.push_back("       _\bl_\bs - list directory contents, with \bb\bbo\bol\bld\bd words");
        } else {
            lines.push_back("Line " + std::to_string(i) +
                            " of the generated text, with words that never match.");
        }
    }
    return lines;
}

void make_lines_visible(benchmark::State& state) {
    const std::vector<std::string> lines = lines_of(static_cast<int>(state.range(0)));
    viewer::VisibleLine visible;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            viewer::make_visible(reinterpret_cast<const std::uint8_t*>(line.data()),
                                 static_cast<std::uint32_t>(line.size()), false, visible);
            bytes += line.size();
        }
        benchmark::DoNotOptimize(visible.text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(make_lines_visible)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"git_man_plain"});

constexpr std::uint64_t COLOURED_BYTES = 256ull << 20;

// A coloured log of 256 MB, kept under /tmp (TINTARAY_BENCH_DIR) once made,
// with one word at its end.
std::string coloured_log() {
    const char* dir = std::getenv("TINTARAY_BENCH_DIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/tintaray-bench-coloured.txt";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= COLOURED_BYTES)
        return path;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::string chunk;
    std::uint64_t written = 0;
    for (std::uint64_t commit = 0; written < COLOURED_BYTES; ++commit) {
        chunk = "\x1b[33mcommit " + std::to_string(commit) +
                "abcdef\x1b[m\n\x1b[1mAuthor:\x1b[m Some One\n\n" +
                "    \x1b[32m+\x1b[m a line of the change that never holds the word\n\n";
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        written += chunk.size();
    }
    const std::string last = "\x1b[31mQuartz\x1b[m Needle\n";
    std::fwrite(last.data(), 1, last.size(), out);
    std::fclose(out);
    return path;
}

// Argument 1 shows the escapes as looks (the visible search), 0 as glyphs
// (the raw search, for a word that stands whole between its escapes).
void find_near_the_end_of_a_coloured_log(benchmark::State& state) {
    const std::string path = coloured_log();
    host::LinuxPc machine;
    pc::ScriptedKeys keys;
    viewer::Viewer viewer{machine};
    machine.set_command_line({path});
    keys.attach(machine, false);
    viewer.settings = settings::template_settings();
    viewer.settings.hue_state = settings::HUE_OFF;
    viewer.settings.standard_video_mode = 0;
    viewer.settings.pattern_count = 0;
    viewer.settings.pattern_bytes = 0;
    viewer::init_key_legend(viewer);
    viewer::init_title_line(viewer);
    viewer::initialise_viewer(viewer);
    viewer.text_escapes = state.range(0) == 1;
    for (auto _ : state) {
        keys.text(viewer.text_escapes ? "quartz needle" : "quartz");
        keys.key(pc::WORD_ENTER);
        viewer::find_command(viewer);
        benchmark::DoNotOptimize(viewer.commands.find_position);
    }
    state.counters["escapes_shown"] = viewer.text_escapes ? 1 : 0;
    state.counters["hit_offset"] = static_cast<double>(viewer.commands.find_position);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(viewer.commands.find_position));
}
BENCHMARK(find_near_the_end_of_a_coloured_log)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
