// The line-end rule counting whole blocks in memory: the widest compare the
// processor has against the plain one, on lines of about 60, 10 and 3,000
// bytes and on a block without line ends (cut in 4,096-byte pieces), 23
// lines a page. The block is one read's worth, in the cache as a block just
// read is when the viewer scans it. Shows whether the vector scan pays.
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

void count_pages(benchmark::State& state, const std::string& text, console::LineCompare compare) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::uint64_t pages = 0;
    for (auto _ : state) {
        console::LineScan scan;
        std::uint64_t in_page = 0;
        for (std::size_t base = 0; base < text.size(); base += READ_BYTES) {
            std::size_t count = std::min(READ_BYTES, text.size() - base);
            for (std::size_t at = 0;;) {
                console::LinesPassed passed =
                    console::pass_lines(bytes + base + at, count - at, scan, 23 - in_page, compare);
                in_page += passed.lines;
                if (in_page < 23)
                    break;
                at += passed.next;
                in_page = 0;
                ++pages;
            }
        }
        benchmark::DoNotOptimize(pages);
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

void BM_PassLinesCrLf(benchmark::State& s) { count_pages(s, crlf_text(), console::LineCompare::WIDEST); }
void BM_PassLinesCrLfPlain(benchmark::State& s) { count_pages(s, crlf_text(), console::LineCompare::PLAIN); }
void BM_PassLinesShort(benchmark::State& s) { count_pages(s, short_text(), console::LineCompare::WIDEST); }
void BM_PassLinesShortPlain(benchmark::State& s) {
    count_pages(s, short_text(), console::LineCompare::PLAIN);
}
void BM_PassLinesLong(benchmark::State& s) { count_pages(s, long_text(), console::LineCompare::WIDEST); }
void BM_PassLinesLongPlain(benchmark::State& s) { count_pages(s, long_text(), console::LineCompare::PLAIN); }
void BM_PassLinesNoEnds(benchmark::State& s) { count_pages(s, no_ends(), console::LineCompare::WIDEST); }
void BM_PassLinesNoEndsPlain(benchmark::State& s) { count_pages(s, no_ends(), console::LineCompare::PLAIN); }

}  // namespace

BENCHMARK(BM_PassLinesCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassLinesCrLfPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassLinesShort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassLinesShortPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassLinesLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassLinesLongPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassLinesNoEnds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassLinesNoEndsPlain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
