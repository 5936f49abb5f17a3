// Start-up to the first screen: run_viewer on a large generated file (or the
// file named by TINTARY_BENCH_FILE), quitting at the first key. Compare its
// bytes per second with `wc -l` and `less +G` on the same file.
#include <benchmark/benchmark.h>

#include <fstream>

#include "host/linux/linux_pc.h"
#include "viewer/main/start_up.h"
#include "viewer_bench_support.h"

namespace {

using namespace viewer_bench;

// Lines of 20 to 99 characters, ended by CR LF or LF.
fs::path generated_file(const char* name, std::uint64_t bytes, bool crlf) {
    fs::path path = scratch_folder() / name;
    if (fs::exists(path) && fs::file_size(path) >= bytes)
        return path;
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    std::uint32_t seed = 12345;
    while (chunk.size() < (1u << 20)) {
        seed = seed * 1103515245u + 12345u;
        std::size_t length = 20 + (seed >> 16) % 80;
        for (std::size_t i = 0; i < length; ++i)
            chunk.push_back(static_cast<char>('a' + (i * 7 + seed) % 26));
        chunk += crlf ? "\r\n" : "\n";
    }
    for (std::uint64_t written = 0; written < bytes; written += chunk.size()) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    return path;
}

void run_once(const fs::path& program, const fs::path& text) {
    host::LinuxPc machine;
    machine.set_command_line({text.string()});
    machine.set_environment({}, program.string());
    script_keys(machine, {'q'});
    viewer::run_viewer(machine);
}

void start_up(benchmark::State& state, bool crlf) {
    fs::path program = program_file();
    const char* named = std::getenv("TINTARY_BENCH_FILE");
    std::uint64_t size = static_cast<std::uint64_t>(state.range(0)) << 20;
    fs::path text =
        named != nullptr ? fs::path(named) : generated_file(crlf ? "crlf.txt" : "lf.txt", size, crlf);
    for (auto _ : state) {
        run_once(program, text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(text)));
    state.counters["peak_rss_kib"] = static_cast<double>(peak_resident_kib());
}

void BM_StartUpCrLf(benchmark::State& state) { start_up(state, true); }
void BM_StartUpLf(benchmark::State& state) { start_up(state, false); }

BENCHMARK(BM_StartUpCrLf)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartUpLf)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
