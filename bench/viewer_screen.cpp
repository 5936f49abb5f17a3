// A full page redraw with the delivered patterns, and one-line scrolls, on
// the delivered manual (TINTARY_DOC, else ./TINTARY.DOC) or a generated text;
// and the matcher's worst case: a page of 4,095-letter lines under 30
// patterns of repeated classes that fail only at their last code.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/linux/linux_pc.h"
#include "console/buffered_file.h"
#include "console/video.h"
#include "viewer/drawing/redraw.h"
#include "viewer/commands/navigation.h"
#include "viewer/core/page_index.h"
#include "viewer/core/program_file.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer/matching/line_matcher.h"
#include "viewer_bench_support.h"

namespace {

using namespace viewer_bench;

// A named file that does not exist falls through to the generated text, just as a missing
// ./TINTARY.DOC does. That text is written afresh on each call, and the stream closes on return,
// so the file is complete before a caller opens it.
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

// Lines of 4,095 letters, CR LF ended.
fs::path long_letter_lines() {
    fs::path path = scratch_folder() / "long_letters.txt";
    std::ofstream out(path, std::ios::binary);
    // The fixed seed gives the same letters on every run, so timings stay comparable.
    std::uint32_t seed = 7;
    for (int line = 0; line < 100; ++line) {
        std::string text;
        for (int i = 0; i < 4095; ++i) {
            // The letter comes from bits 16 and up, because the low bits of such a generator
            // repeat after short cycles.
            seed = seed * 1103515245u + 12345u;
            text.push_back(static_cast<char>('a' + (seed >> 16) % 26));
        }
        out << text << "\r\n";
    }
    return path;
}

// 30 records of 14 class codes of 255 each (letters, letters or digits,
// non-blanks in turn) and a digit, which the letters never give.
std::vector<std::uint8_t> repeated_class_patterns() {
    const std::uint8_t classes[] = {settings::CODE_LETTERS, settings::CODE_ALNUM, settings::CODE_NON_BLANK};
    std::vector<std::uint8_t> list;
    for (int k = 0; k < 30; ++k) {
        std::vector<std::uint8_t> codes;
        for (int c = 0; c < 14; ++c) {
            // The start shifts with k: record 0 begins with letters, record 1 with letters or
            // digits, record 2 with non-blanks, and record 3 is like record 0 again. Fully
            // stretched, the 14 runs cover 14 * 255 = 3570 characters, which still fits in a line
            // of 4095.
            codes.push_back(classes[(k + c) % 3]);
            codes.push_back(255);
        }
        codes.push_back('1');
        // Seven header bytes come before the codes, and the first holds the length of the whole
        // record: 14 * 2 + 1 = 29 code bytes make 36. A longer code list must keep this sum within
        // 255.
        list.insert(list.end(), {static_cast<std::uint8_t>(7 + codes.size()), 0, settings::PF_CONTINUE, 0, 0,
                                 1, static_cast<std::uint8_t>(0x1E + k % 2)});
        list.insert(list.end(), codes.begin(), codes.end());
    }
    return list;
}

// The machine is declared before the viewer because the viewer is built on a reference to it. The
// constructor does all the opening and indexing, so a benchmark that creates this object ahead of
// its loop leaves that work untimed.
struct OpenViewer {
    host::LinuxPc machine;
    viewer::Viewer v{machine};
    std::vector<std::uint8_t> image;

    explicit OpenViewer(const fs::path& text = manual()) {
        machine.set_environment({}, program_file().string());
        viewer::load_data_image(v, image);
        v.settings.hue_state = settings::HUE_ON;
        console::select_rows(machine, v.row_state, 1, v.settings.text_attr);
        v.rows_per_page = v.row_state.rows_per_page;
        console::OpenResult opened =
            console::open_buffered(machine, v.file_slots, text.c_str(), pc::DOS_ACCESS_READ);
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

void BM_RedrawPageOfLongLinesUnderRepeatedClasses(benchmark::State& state) {
    OpenViewer open(long_letter_lines());
    const std::vector<std::uint8_t> list = repeated_class_patterns();
    // The count is given here and again in the settings; both must equal the number of records
    // built by repeated_class_patterns.
    open.v.set_patterns(settings::PatternList{list, 30});
    open.v.settings.pattern_count = 30;
    for (auto _ : state)
        viewer::redraw_page(open.v);
}
// A fixed count keeps the library from searching for an iteration number of its own.
BENCHMARK(BM_RedrawPageOfLongLinesUnderRepeatedClasses)->Unit(benchmark::kMillisecond)->Iterations(2);

// Starting at the middle page leaves text on both sides in a file of several pages. Each step down
// is paired with a step up, so the position does not drift through the file however many
// iterations run.
void BM_LineDownThenUp(benchmark::State& state) {
    OpenViewer open;
    open.v.view.top_page = open.v.last_page / 2;
    viewer::recompute_top_line(open.v);
    viewer::redraw_page(open.v);
    for (auto _ : state) {
        viewer::line_down(open.v);
        viewer::line_up(open.v);
    }
    // Each iteration makes two scrolls, so 1000 iterations count as 2000 items and the rate is per
    // scroll.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_LineDownThenUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
