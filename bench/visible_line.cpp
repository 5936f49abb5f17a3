// The display transform on lines as pagers get them: git's coloured log,
// a manual page in overstrike, and plain text (where it has nothing to do).
// Bytes per second of line made visible.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "viewer/core/visible_line.h"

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

}  // namespace

BENCHMARK_MAIN();
