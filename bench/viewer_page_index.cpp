// The sparse page index on a large file (TINTARY_BENCH_FILE, e.g. the 4 GB
// file of empty lines or the 1 GB files of bench/compare_tools.sh): the
// build with its peak memory, then what PgUp and Up from the end cost when
// each step lands in a group of pages not scanned yet (the worst case) and
// when it stays in the group just scanned.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "console/buffered_file.h"
#include "host/linux/linux_pc.h"
#include "viewer/core/page_entries.h"
#include "viewer/core/page_index.h"
#include "viewer/core/viewer_state.h"
#include "viewer_bench_support.h"

namespace {

struct OpenFile {
    host::LinuxPc machine;
    viewer::Viewer v{machine};
    bool ok = false;
    OpenFile() {
        const char* name = std::getenv("TINTARY_BENCH_FILE");
        if (name == nullptr)
            return;
        console::OpenResult opened = console::open_buffered(machine, v.file_slots, name, pc::DOS_ACCESS_READ);
        v.text_handle = opened.handle;
        ok = opened.ok;
    }
};

OpenFile& indexed_file() {
    static std::unique_ptr<OpenFile> file = [] {
        auto f = std::make_unique<OpenFile>();
        if (f->ok)
            viewer::build_page_index(f->v);
        return f;
    }();
    return *file;
}

void BM_BuildIndex(benchmark::State& state) {
    for (auto _ : state) {
        OpenFile file;
        if (!file.ok) {
            state.SkipWithError("set TINTARY_BENCH_FILE to a large text file");
            return;
        }
        viewer::build_page_index(file.v);
        state.counters["pages"] = file.v.last_page + 1.0;
        state.counters["lines"] = file.v.total_lines;
    }
    state.counters["peak_rss_kib"] = static_cast<double>(viewer_bench::peak_resident_kib());
}

// Moves back `step` pages from the end, one move per iteration, each placing
// the reader at its top line as the redraw does.
void walk_back(benchmark::State& state, std::uint32_t step) {
    OpenFile& file = indexed_file();
    if (!file.ok) {
        state.SkipWithError("set TINTARY_BENCH_FILE to a large text file");
        return;
    }
    std::uint32_t page = file.v.last_page;
    for (auto _ : state) {
        page = page >= step ? page - step : file.v.last_page;
        file.v.view.top_page = page;
        file.v.view.top_line_in_page = 0;
        viewer::seek_top_line(file.v);
    }
    state.counters["peak_rss_kib"] = static_cast<double>(viewer_bench::peak_resident_kib());
}

// Every step a new group of pages: a scan of 256 pages each time.
void BM_PgUpIntoAnUnscannedGroup(benchmark::State& state) {
    walk_back(state, viewer::PageEntries::PAGES_PER_ENTRY);
}
// PgUp as typed: one page back, a scan only when a group is left.
void BM_PgUpOnePage(benchmark::State& state) { walk_back(state, 1); }

}  // namespace

BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgUpIntoAnUnscannedGroup)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_PgUpOnePage)->Unit(benchmark::kMicrosecond)->Iterations(5000);

BENCHMARK_MAIN();
