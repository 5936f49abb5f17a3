// Throughput of the buffered line reader and the window search over a
// generated 256 MB text file, with CR LF lines and with LF lines. The files
// are made once in TINTARAY_BENCH_DIR (default /tmp/tintaray-bench) and
// kept, so that bench/console_compare.sh can time wc and grep on them too.

#include "host/linux/linux_pc.h"
#include "console/buffered_file.h"
#include "console/file_search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A lower bound: make_file stops at the first chunk that reaches it, so the real size is a little
// larger and the benchmarks ask the file system for it.
constexpr uint64_t FILE_BYTES = 256ull << 20;
// None of the generated words contains either of these, so a search has to go through the whole
// file.
const char* const ABSENT_TEXT = "quixotic zebra";

std::string bench_dir() {
    const char* dir = std::getenv("TINTARAY_BENCH_DIR");
    return dir != nullptr ? dir : "/tmp/tintaray-bench";
}

// Words of varying length, lines of 0 to about 120 characters.
std::string make_file(const std::string& line_end) {
    // Each line end has its own file, so the two kinds can be kept side by side.
    std::string name = bench_dir() + (line_end == "\r\n" ? "/crlf.txt" : "/lf.txt");
    if (std::filesystem::exists(name) && std::filesystem::file_size(name) >= FILE_BYTES)
        return name;
    std::filesystem::create_directories(bench_dir());
    // The count of 18 is repeated in the modulus that picks a word below; change both together.
    static const char* const words[] = {"the",   "viewer",  "shows",  "a",      "page", "of",
                                        "Text",  "in",      "colour", "while",  "IT",   "reads",
                                        "lines", "through", "its",    "buffer", "and",  "window"};
    std::string chunk;
    // The fixed seed gives the same text on each generation. Both files follow the same sequence
    // of lines, and the LF file needs more of them to reach the size.
    uint32_t seed = 12345;
    uint64_t written = 0;
    std::FILE* out = std::fopen(name.c_str(), "wb");
    while (written < FILE_BYTES) {
        chunk.clear();
        while (chunk.size() < (1 << 20)) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are taken because the low bits of such a generator repeat after short
            // periods. The first step from 12345 gives 54236 here, and 54236 % 20 makes a line of
            // 16 words; a 0 makes an empty line.
            int count = (seed >> 16) % 20;
            for (int w = 0; w < count; ++w) {
                seed = seed * 1103515245u + 12345u;
                chunk += words[(seed >> 16) % 18];
                chunk += ' ';
            }
            chunk += line_end;
        }
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        written += chunk.size();
    }
    std::fclose(out);
    return name;
}

// Times a whole pass: setting up a machine, opening, reading each line and closing. The file is
// made before the loop, outside the timing.
void read_lines(benchmark::State& state, const std::string& line_end) {
    std::string name = make_file(line_end);
    uint64_t bytes = std::filesystem::file_size(name);
    for (auto _ : state) {
        host::LinuxPc machine;
        // The slots are built on this table, so it must outlive them; a new zeroed one for each
        // pass carries nothing over from the last.
        uint8_t table[console::FILE_SLOT_TABLE_SIZE] = {};
        console::FileSlots slots(table);
        console::OpenResult file = console::open_buffered(machine, slots, name.c_str(), 0);
        uint64_t lines = 0;
        uint64_t consumed = 0;
        for (;;) {
            console::LineResult line = console::read_buffered_line(machine, slots, file.handle);
            // Tested before counting, so that the result marking the end is not taken for a line.
            if (line.end_of_file)
                break;
            ++lines;
            consumed += line.consumed;
        }
        benchmark::DoNotOptimize(lines);
        // The sum includes the line ends, 2 bytes for an empty CR LF line, so a reader that drops
        // or repeats bytes is reported as an error.
        if (consumed != bytes)
            state.SkipWithError("the lines did not add up to the file");
        state.counters["lines"] = static_cast<double>(lines);
        console::close_buffered(machine, slots, file.handle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

// The floor beneath the line reader: the same file in 4,096-byte DOS reads.
void dos_reads(benchmark::State& state, const std::string& line_end) {
    std::string name = make_file(line_end);
    uint64_t bytes = std::filesystem::file_size(name);
    static uint8_t block[4096];
    for (auto _ : state) {
        host::LinuxPc machine;
        pc::HandleResult file = machine.dos_open(name.c_str(), 0);
        uint64_t total = 0;
        for (;;) {
            pc::CountResult got = machine.dos_read(file.handle, block, sizeof block);
            // A failed read ends the loop just as the end of the file does; the total then falls
            // short and the check below reports it.
            if (!got.ok() || got.count == 0)
                break;
            total += got.count;
        }
        benchmark::DoNotOptimize(block);
        if (total != bytes)
            state.SkipWithError("the reads did not add up to the file");
        machine.dos_close(file.handle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

void search(benchmark::State& state, const std::string& line_end) {
    std::string name = make_file(line_end);
    uint64_t bytes = std::filesystem::file_size(name);
    for (auto _ : state) {
        host::LinuxPc machine;
        pc::HandleResult file = machine.dos_open(name.c_str(), 0);
        console::SearchResult hit = console::search_file(machine, file.handle, ABSENT_TEXT);
        // A hit could end the search early, and the throughput, which counts the whole file, would
        // then be too high.
        if (hit.found)
            state.SkipWithError("found a text that is not there");
        machine.dos_close(file.handle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

void BM_ReadBufferedLineCrLf(benchmark::State& state) { read_lines(state, "\r\n"); }
void BM_ReadBufferedLineLf(benchmark::State& state) { read_lines(state, "\n"); }
// Reads of a fixed size take no notice of line ends, so one of the two files is enough for this
// floor.
void BM_DosReadCrLf(benchmark::State& state) { dos_reads(state, "\r\n"); }
void BM_SearchFileCrLf(benchmark::State& state) { search(state, "\r\n"); }
void BM_SearchFileLf(benchmark::State& state) { search(state, "\n"); }

}  // namespace

// With a fixed count the library runs five passes instead of working out a number of its own.
BENCHMARK(BM_ReadBufferedLineCrLf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadBufferedLineLf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DosReadCrLf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchFileCrLf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchFileLf)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
