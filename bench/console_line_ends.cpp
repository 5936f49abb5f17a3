// The line-end rule counting whole blocks in memory: each compare the
// processor has (0 the widest, 1 SSE2, 2 AVX2, 3 AVX-512, 4 plain), on
// lines of about 60 (text 0, CR LF), 10 (1) and 3,000 bytes (2) and on a
// block without line ends (3, cut in 4,096-byte pieces), passing 23 lines (a
// page, as the scan of one group of pages does) or 23 x 256 (the pages
// between two kept starts, as the start-up does) a call. The block is one
// read's worth, in the cache as a block just read is when the viewer scans
// it. Shows whether each vector width pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "console/line_ends.h"

namespace {

constexpr std::size_t READ_BYTES = 256u * 1024u;
constexpr std::size_t BLOCK_BYTES = READ_BYTES;

std::string lines_of(std::size_t length, const char* end) {
    std::string text;
    std::uint32_t seed = 7;
    while (text.size() < BLOCK_BYTES) {
        seed = seed * 1103515245u + 12345u;
        std::size_t n = length == 0 ? 0 : length / 2 + (seed >> 16) % length;
        for (std::size_t i = 0; i < n; ++i)
            text.push_back(static_cast<char>(i % 6 == 5 ? ' ' : 'a' + (seed + i) % 26));
        text += end;
    }
    return text;
}

void count_pages(benchmark::State& state, const std::string& text, console::LineCompare compare,
                 std::uint64_t run) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::uint64_t runs = 0;
    for (auto _ : state) {
        console::LineScan scan;
        std::uint64_t in_run = 0;
        for (std::size_t base = 0; base < text.size(); base += READ_BYTES) {
            std::size_t count = std::min(READ_BYTES, text.size() - base);
            for (std::size_t at = 0;;) {
                console::LinesPassed passed =
                    console::pass_lines(bytes + base + at, count - at, scan, run - in_run, compare);
                in_run += passed.lines;
                if (in_run < run)
                    break;
                at += passed.next;
                in_run = 0;
                ++runs;
            }
        }
        benchmark::DoNotOptimize(runs);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

const std::string& crlf_text() {
    static const std::string text = lines_of(60, "\r\n");
    return text;
}
const std::string& short_text() {
    static const std::string text = lines_of(10, "\n");
    return text;
}
const std::string& long_text() {
    static const std::string text = lines_of(3000, "\n");
    return text;
}
const std::string& no_ends() {
    static const std::string text(BLOCK_BYTES, 'a');
    return text;
}

void BM_PassLines(benchmark::State& state) {
    const std::string* texts[] = {&crlf_text(), &short_text(), &long_text(), &no_ends()};
    auto compare = static_cast<console::LineCompare>(state.range(1));
    if (!console::has_vector_compare(compare)) {
        state.SkipWithError("not on this processor");
        return;
    }
    count_pages(state, *texts[state.range(0)], compare, static_cast<std::uint64_t>(state.range(2)));
}

}  // namespace

BENCHMARK(BM_PassLines)
    ->ArgNames({"text", "compare", "lines"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4}, {23, 23 * 256}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
