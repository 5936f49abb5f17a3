// libFuzzer target for the pattern compiler and the line matcher together:
// the input's first byte is a line number and its second a text attribute;
// the rest, cut at LF, is three lines of text and then string pattern lines.
// Each pattern line either compiles into one sound record or fails with a
// message; the records compiled (at most 30, as in a customization file)
// form a list that walks soundly, and colour the text lines alike in every
// form of the matcher.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "customizer/line_text.h"
#include "customizer/pattern_line.h"
#include "fuzz/fuzz_checks.h"
#include "settings/pattern_record.h"
#include "settings/settings_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputBytes input(data, size);
    const std::uint32_t line_number = input.byte();
    const std::uint8_t text_attr = input.byte();
    std::vector<fuzz::Bytes> lines = fuzz::split_lines(input.rest(), 40);
    const std::size_t text_lines = lines.size() < 3 ? lines.size() : 3;

    fuzz::Bytes list;
    std::uint16_t count = 0;
    customizer::PatternCompilerState state;
    for (std::size_t i = text_lines; i < lines.size() && count < settings::MAX_PATTERN_COUNT; ++i) {
        customizer::LineText line;
        line.assign(lines[i].data(), lines[i].size());
        const customizer::CompiledPattern pattern = customizer::compile_pattern_line(line, state);
        if (!pattern.result.ok) {
            fuzz::require(pattern.result.message != nullptr);
            continue;
        }
        fuzz::require(pattern.length >= settings::MIN_RECORD_LENGTH &&
                      pattern.length <= settings::MAX_RECORD_LENGTH && pattern.bytes[0] == pattern.length);
        list.insert(list.end(), pattern.bytes.begin(), pattern.bytes.begin() + pattern.length);
        ++count;
    }

    settings::PatternListReader reader(settings::PatternList{list, count});
    settings::PatternRecord record;
    std::uint16_t walked = 0;
    while (reader.next(record))
        ++walked;
    fuzz::require(walked == count && !reader.stopped_at_malformed());

    lines.resize(text_lines);
    fuzz::check_matching(list, count, lines, line_number, text_attr);
    return 0;
}
