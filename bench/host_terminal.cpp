// The terminal bridge's costs: drawing a frame (all cells, one changed row,
// nothing changed) and decoding typed bytes into key words.
#include "host/terminal/cp437.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/screen_painter.h"
#include "host/terminal/terminal_traits.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

host::ScreenImage sample_image(int rows) {
    host::ScreenImage image(rows, 80);
    for (int r = 0; r < rows; ++r) {
        // Letters shift by one with each row, so neighbouring rows differ and a scrolled row can
        // be told from the one it replaces. Rows 26 apart are equal, which occurs only in the
        // 50-row image.
        for (int c = 0; c < image.columns; ++c) {
            // Text with a colour run every few cells and some box drawing.
            const std::uint8_t ch = static_cast<std::uint8_t>(c % 7 == 0 ? 0xCD : 'a' + (r + c) % 26);
            // The attribute changes every ten columns: 0 to 9 get 0xF1, 10 to 19 get 0xF0, making
            // eight runs in a row of 80.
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
        // Without this the painter would compare with the previous pass and find nothing changed.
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
    // Row 1 of b takes row 2 of a, row 22 takes row 23, and row 23 wraps round to row 1. Rows 0
    // and 24 stay the same in both images.
    for (int r = 1; r < 24; ++r) {
        for (int c = 0; c < 80; ++c)
            b.at(r, c) = a.at(r + 1 < 24 ? r + 1 : 1, c);
    }
    host::ScreenPainter painter;
    std::string out;
    // Painted outside the loop, so that the first timed pass already goes from a to b.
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
    // The painter now knows this image, so the timed passes measure only finding that nothing
    // differs.
    painter.paint(image, {25, 80}, out);
    for (auto _ : state) {
        out.clear();
        painter.paint(image, {25, 80}, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PaintUnchangedFrame);

// A viewer's screen over a text of prose lines of varied length: a title
// row, the text rows (digits in their own colour, as a pattern paints
// them) and a legend row; `top` is the first line shown.
host::ScreenImage prose_screen(int rows, int columns, int top) {
    static const char* const words[] = {"the",  "of",   "and",   "to",  "in",  "is",   "was", "that",
                                        "for",  "it",   "with",  "as",  "on",  "be",   "at",  "by",
                                        "this", "had",  "not",   "are", "but", "from", "or",  "have",
                                        "an",   "they", "which", "one", "you"};
    host::ScreenImage image(rows, columns, host::ScreenCell{U' ', 0x07});
    auto put = [&image](int row, int column, const std::string& text, std::uint8_t attribute) {
        for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < image.columns; ++i)
            image.at(row, column + static_cast<int>(i)) =
                host::ScreenCell{static_cast<char32_t>(text[i]), attribute};
    };
    for (int c = 0; c < columns; ++c)
        image.at(0, c) = image.at(rows - 1, c) = host::ScreenCell{U' ', 0x3F};
    put(0, 1, "Line " + std::to_string(top + 1) + "  prose.txt", 0x3F);
    put(rows - 1, 1, "F1 help  F find  N next  Esc quit", 0x3F);
    for (int r = 1; r < rows - 1; ++r) {
        const unsigned line = static_cast<unsigned>(top + r);
        std::uint32_t seed = line * 2654435761u;
        std::string text;
        const unsigned count = 1 + line * 7 % 15;
        for (unsigned w = 0; w < count; ++w) {
            seed = seed * 1103515245u + 12345u;
            text += std::string(text.empty() ? "" : " ") + words[(seed >> 16) % 29];
            if (w == 3)
                text += " " + std::to_string(line);
        }
        for (std::size_t i = 0; i < text.size() && 1 + static_cast<int>(i) < columns; ++i) {
            const bool digit = text[i] >= '0' && text[i] <= '9';
            put(r, 1 + static_cast<int>(i), std::string(1, text[i]), digit ? 0x04 : 0x07);
        }
    }
    image.cursor.visible = false;
    return image;
}

// Frames of a viewer paging a text: each step moves the first line shown by
// `step` lines (1: a line down; the text rows: a page down), down the
// text and back up, on an xterm.
void BM_PaintProse(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(state.range(1));
    const int step = static_cast<int>(state.range(2));
    std::vector<host::ScreenImage> frames;
    for (int k = 0; k < 64; ++k)
        frames.push_back(prose_screen(rows, columns, k * step));
    host::ScreenPainter painter(host::terminal_traits("xterm-256color", nullptr));
    std::string out;
    painter.paint(frames[0], {rows, columns}, out);
    std::size_t bytes = 0, frames_painted = 0, at = 0;
    int direction = 1;
    for (auto _ : state) {
        if ((at == 0 && direction < 0) || at + 1 == frames.size())
            direction = -direction;
        at = direction > 0 ? at + 1 : at - 1;
        out.clear();
        painter.paint(frames[at], {rows, columns}, out);
        bytes += out.size();
        ++frames_painted;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames_painted);
}
BENCHMARK(BM_PaintProse)
    ->Args({25, 80, 1})
    ->Args({25, 80, 23})
    ->Args({70, 250, 1})
    ->Args({70, 250, 68})
    ->Unit(benchmark::kMicrosecond);

void BM_DecodeKeys(benchmark::State& state) {
    std::string input;
    // Each round adds 23 bytes, 2,300 in all. The literal is split after the last but one escape
    // because the "f" would otherwise be read as another hex digit.
    for (int i = 0; i < 100; ++i)
        input +=
            "abc\x1b[A\x1b[1;5F\x1bOP\xc3\xa9\x1b"
            "f\x1b[6~";
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    std::vector<std::uint16_t> keys;
    for (auto _ : state) {
        // A new decoder for each pass keeps state from carrying over.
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
