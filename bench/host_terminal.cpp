// The terminal bridge's costs: drawing a frame (all cells, one changed row,
// nothing changed) and decoding typed bytes into key words.
#include "host/terminal/cp437.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/screen_painter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

host::ScreenImage sample_image(int rows) {
    host::ScreenImage image(rows, 80);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < image.columns; ++c) {
            // Text with a colour run every few cells and some box drawing.
            const std::uint8_t ch = static_cast<std::uint8_t>(c % 7 == 0 ? 0xCD : 'a' + (r + c) % 26);
            const std::uint8_t attribute = static_cast<std::uint8_t>((c / 10) % 2 ? 0xF0 : 0xF1);
            image.at(r, c) = host::ScreenCell{host::CP437_TO_UNICODE[ch], attribute};
        }
    }
    image.cursor.visible = false;
    return image;
}

void BM_PaintFullFrame(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const host::ScreenImage image = sample_image(rows);
    host::ScreenPainter painter;
    std::string out;
    for (auto _ : state) {
        painter.invalidate();
        out.clear();
        painter.paint(image, {rows, 80}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PaintFullFrame)->Arg(25)->Arg(50);

// A one-row scroll of the text rows: a scroll region and the entering row.
void BM_PaintScrolledFrame(benchmark::State& state) {
    host::ScreenImage a = sample_image(25), b = sample_image(25);
    for (int r = 1; r < 24; ++r) {
        for (int c = 0; c < 80; ++c)
            b.at(r, c) = a.at(r + 1 < 24 ? r + 1 : 1, c);
    }
    host::ScreenPainter painter;
    std::string out;
    painter.paint(a, {25, 80}, out);
    bool flip = false;
    for (auto _ : state) {
        out.clear();
        painter.paint(flip ? a : b, {25, 80}, out);
        flip = !flip;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PaintScrolledFrame);

void BM_PaintUnchangedFrame(benchmark::State& state) {
    const host::ScreenImage image = sample_image(25);
    host::ScreenPainter painter;
    std::string out;
    painter.paint(image, {25, 80}, out);
    for (auto _ : state) {
        out.clear();
        painter.paint(image, {25, 80}, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PaintUnchangedFrame);

void BM_DecodeKeys(benchmark::State& state) {
    std::string input;
    for (int i = 0; i < 100; ++i)
        input +=
            "abc\x1b[A\x1b[1;5F\x1bOP\xc3\xa9\x1b"
            "f\x1b[6~";
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    std::vector<std::uint16_t> keys;
    for (auto _ : state) {
        host::KeyDecoder decoder(true);
        keys.clear();
        decoder.feed(bytes, 0);
        decoder.take_keys(0, keys);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeKeys);

}  // namespace

BENCHMARK_MAIN();
