// match_line over ordinary text lines: 16 patterns of the kinds a manual
// uses (headings and rules as whole lines, a title on the first lines,
// bullets, numbered items, key names and notes within lines) over generated
// prose, and the delivered customization file's patterns, compiled by the
// customizer, over the delivered manual. The list is prepared once, as the
// viewer does before it first draws with it; BM_match_line_unprepared shows
// what a line costs when the list is checked and decoded for every line.
#include "viewer/matching/line_matcher.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "customizer/line_text.h"
#include "customizer/pattern_line.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace settings;

void add(Bytes& list, std::uint8_t first_lines, std::uint8_t flags, std::uint8_t first_column,
         std::uint8_t window_width, std::uint8_t min_remaining, std::uint8_t colour, const Bytes& codes) {
    list.push_back(static_cast<std::uint8_t>(7 + codes.size()));
    list.insert(list.end(), {first_lines, flags, first_column, window_width, min_remaining, colour});
    list.insert(list.end(), codes.begin(), codes.end());
}

Bytes text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

Bytes with(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes sixteen_patterns() {
    Bytes list;
    const std::uint8_t anchored_line = PF_ANCHORED | PF_WHOLE_LINE;
    add(list, 0, anchored_line | PF_CASE_SENSITIVE, 0, 1, 1, 0x1F, text("CHAPTER"));
    add(list, 0, anchored_line, 0, 1, 1, 0x1E, text("==="));
    add(list, 0, anchored_line | PF_SKIP_BLANKS, 0, 8, 1, 0x2F, with(text("Section "), {CODE_DIGITS, 2}));
    add(list, 23, 0, 8, 1, 32, 0x7F, {0x20, CODE_ANY, 0x20, 0x20});
    add(list, 0, PF_GRAPHICS | PF_CONTINUE, 0, 0, 1, 0x0B, {CODE_GRAPHICS, 1});
    add(list, 0, 0xB9, 0, 40, 1, 0x0C, {'*'});
    add(list, 0, PF_SKIP_BLANKS | PF_ANCHORED | PF_CONTINUE, 0, 20, 2, 0x0E, {CODE_DIGITS, 3, '.'});
    add(list, 0, PF_CONTINUE | PF_CASE_SENSITIVE, 0, 0, 2, 0x0D, {'F', CODE_DIGITS, 2});
    add(list, 0, PF_CONTINUE, 0, 0, 4, 0x0A, with(text("alt+"), {CODE_LETTERS, 1}));
    add(list, 0, PF_CONTINUE, 0, 0, 5, 0x0A, with(text("ctrl+"), {CODE_NON_BLANK, 6}));
    add(list, 0, PF_CONTINUE | PF_FOREGROUND_ONLY, 0, 0, 3, 0x09, {'<', CODE_NON_BLANK, 12, '>'});
    add(list, 0, PF_CONTINUE, 0, 0, 5, 0x4F, text("note:"));
    add(list, 0, PF_CONTINUE, 0, 0, 7, 0x4E, text("warning"));
    add(list, 0, PF_CONTINUE | PF_CASE_SENSITIVE, 0, 0, 3, 0x03, text("Esc"));
    add(list, 0, PF_CONTINUE, 0, 0, 4, 0x05, with(text("http"), {CODE_NON_BLANK, 60}));
    add(list, 0, PF_CONTINUE | PF_HIDE, 0, 0, 2, 0x00, {'~', '~'});
    return list;
}

// Ordinary prose, 80 characters a line on average, with now and then a key
// name, a note, a bullet or a numbered item.
std::vector<Bytes> corpus() {
    const char* words[] = {"the",      "viewer",  "shows", "a",    "file",    "page",    "at",    "time",
                           "and",      "colours", "each",  "line", "as",      "it",      "draws", "with",
                           "patterns", "from",    "its",   "own",  "program", "press",   "key",   "to",
                           "move",     "down",    "one",   "row",  "of",      "text",    "Alt+F", "F3",
                           "<Enter>",  "note:",   "Esc",   "1995", "screen",  "settings"};
    const std::size_t word_count = sizeof(words) / sizeof(words[0]);
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<Bytes> lines;
    for (int i = 0; i < 4096; ++i) {
        Bytes line;
        const std::uint32_t kind = next() % 20;
        if (kind == 0)
            line = text("  * ");
        if (kind == 1)
            line = text("  12. ");
        if (kind == 2)
            line = text("\t");
        const std::size_t target = 50 + next() % 61;  // 50 to 110
        while (line.size() < target) {
            // Key names and notes are rarer than plain words.
            std::uint32_t pick = next() % (word_count * 4);
            if (pick >= 30)
                pick = next() % 30;
            const Bytes word = text(words[pick]);
            line.insert(line.end(), word.begin(), word.end());
            line.push_back(' ');
        }
        line.back() = 0;  // the last blank becomes the NUL behind the line
        lines.push_back(line);
    }
    return lines;
}

// The delivered files are read from the source tree, found from this file's
// own path (bench/line_matcher.cpp).
std::string delivered_file(const char* name) {
    std::string path = __FILE__;
    path.erase(path.rfind("bench/"));
    return path + "delivered/" + name;
}

std::vector<Bytes> read_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Bytes> lines;
    std::size_t begin = 0;
    while (begin < all.size()) {
        std::size_t end = all.find('\n', begin);
        if (end == std::string::npos)
            end = all.size();
        std::size_t text_end = end;
        if (text_end > begin && all[text_end - 1] == '\r')
            --text_end;
        Bytes line(all.begin() + static_cast<std::ptrdiff_t>(begin),
                   all.begin() + static_cast<std::ptrdiff_t>(text_end));
        line.push_back(0);  // the NUL behind the line, as the reader gives it
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

// The pattern lines (">Pn: ...") of the delivered customization file,
// compiled one by one; count is set to the number of records.
Bytes delivered_patterns(std::uint16_t& count) {
    Bytes list;
    count = 0;
    customizer::PatternCompilerState state;
    for (Bytes line : read_lines(delivered_file("TINTARY.CUS"))) {
        line.pop_back();
        if (line.size() < 3 || line[0] != '>' || line[1] != 'P' || line[2] < '0' || line[2] > '9')
            continue;
        std::size_t at = 0;
        while (at < line.size() && line[at] != ':')
            ++at;
        ++at;
        while (at < line.size() && line[at] == ' ')
            ++at;
        std::size_t end = line.size();
        while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t'))
            --end;
        customizer::LineText text;
        text.assign(line.data() + at, end - at);
        const customizer::CompiledPattern compiled = customizer::compile_pattern_line(text, state);
        if (!compiled.result.ok)
            continue;
        list.insert(list.end(), compiled.bytes.begin(),
                    compiled.bytes.begin() + static_cast<std::ptrdiff_t>(compiled.length));
        ++count;
    }
    return list;
}

template <typename Patterns>
void run(benchmark::State& state, const Patterns& patterns, const std::vector<Bytes>& lines,
         std::uint8_t text_attr) {
    std::size_t characters = 0;
    for (const Bytes& line : lines)
        characters += line.size() - 1;
    std::size_t i = 0;
    for (auto _ : state) {
        const Bytes& line = lines[i];
        benchmark::DoNotOptimize(viewer::match_line(patterns, line.data(),
                                                    static_cast<std::uint16_t>(line.size() - 1),
                                                    static_cast<std::uint32_t>(i), text_attr));
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["chars_per_line"] = static_cast<double>(characters) / static_cast<double>(lines.size());
}

void BM_match_line(benchmark::State& state) {
    const Bytes list = sixteen_patterns();
    viewer::PreparedPatterns prepared;
    viewer::prepare_patterns(PatternList{list, 16}, prepared);
    run(state, prepared, corpus(), 0xF0);
}
BENCHMARK(BM_match_line);

void BM_match_line_delivered(benchmark::State& state) {
    std::uint16_t count = 0;
    const Bytes list = delivered_patterns(count);
    if (count != 16)
        state.SkipWithError("the delivered customization file did not give 16 patterns");
    viewer::PreparedPatterns prepared;
    viewer::prepare_patterns(PatternList{list, count}, prepared);
    run(state, prepared, read_lines(delivered_file("TINTARY.DOC")), 0x07);
}
BENCHMARK(BM_match_line_delivered);

void BM_match_line_unprepared(benchmark::State& state) {
    const Bytes list = sixteen_patterns();
    run(state, PatternList{list, 16}, corpus(), 0xF0);
}
BENCHMARK(BM_match_line_unprepared);

}  // namespace

BENCHMARK_MAIN();
