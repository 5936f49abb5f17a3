// A full page redraw with the delivered patterns, and one-line scrolls, on
// the delivered manual (TINTARY_DOC, else ./TINTARY.DOC) or a generated text.
#include <benchmark/benchmark.h>

#include <fstream>

#include "host/linux_pc.h"
#include "console/buffered_file.h"
#include "console/video.h"
#include "viewer/colour/redraw.h"
#include "viewer/commands/navigation.h"
#include "viewer/core/page_index.h"
#include "viewer/core/program_file.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer_bench_support.h"

namespace {

using namespace viewer_bench;

fs::path manual() {
    const char* named = std::getenv("TINTARY_DOC");
    fs::path path = named != nullptr ? fs::path(named) : fs::path("TINTARY.DOC");
    if (fs::exists(path))
        return path;
    path = scratch_folder() / "manual.txt";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 2000; ++i) {
        out << "  " << i << ". The viewer shows a file a page at a time; press F1 or Alt+F to find.\r\n";
    }
    return path;
}

struct OpenViewer {
    host::LinuxPc machine;
    viewer::Viewer v{machine};
    std::vector<std::uint8_t> image;

    OpenViewer() {
        machine.set_environment({}, program_file().string());
        viewer::load_data_image(v, image);
        v.settings.hue_state = settings::HUE_ON;
        console::select_rows(machine, v.row_state, 1, v.settings.text_attr);
        v.rows_per_page = v.row_state.rows_per_page;
        console::OpenResult opened =
            console::open_buffered(machine, v.file_slots, manual().c_str(), pc::DOS_ACCESS_READ);
        v.text_handle = opened.handle;
        viewer::build_page_index(v);
        viewer::init_key_legend(v);
        viewer::init_title_line(v);
    }
};

void BM_RedrawPage(benchmark::State& state) {
    OpenViewer open;
    for (auto _ : state) {
        // Page after page through the file, so the matcher sees varied text.
        open.v.view.top_page = static_cast<std::uint32_t>(state.iterations() % (open.v.last_page + 1));
        viewer::recompute_top_line(open.v);
        viewer::redraw_page(open.v);
    }
    state.counters["patterns"] = open.v.settings.pattern_count;
}
BENCHMARK(BM_RedrawPage)->Unit(benchmark::kMicrosecond);

void BM_LineDownThenUp(benchmark::State& state) {
    OpenViewer open;
    open.v.view.top_page = open.v.last_page / 2;
    viewer::recompute_top_line(open.v);
    viewer::redraw_page(open.v);
    for (auto _ : state) {
        viewer::line_down(open.v);
        viewer::line_up(open.v);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_LineDownThenUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
