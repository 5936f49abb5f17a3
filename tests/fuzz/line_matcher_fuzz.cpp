// libFuzzer target for the line matcher: any pattern list (hand-edited ones
// included) on any line. The prepared form, which picks the positions to try
// from its start tables, must colour every line exactly as the plain walk of
// the records that stand behind the 32 prepared ones, and as a list prepared
// afresh; the run list must always span the line; and neither the line nor
// the list is read outside its bytes (both lie in allocations of their exact
// size, under AddressSanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "viewer/matching/line_matcher.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records that never take part on a line after the first: first_lines is 1.
Bytes skipped_records(std::size_t count) {
    Bytes list;
    for (std::size_t i = 0; i < count; ++i)
        list.insert(list.end(), {8, 1, settings::PF_CONTINUE, 0, 0, 1, 0x1E, 'q'});
    return list;
}

viewer::RowColouring match(const viewer::PreparedPatterns& prepared, const Bytes& line, std::uint32_t number,
                           std::uint8_t attr) {
    // An allocation of the line's exact length, so that a read past it is caught.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[line.size()]);
    std::copy(line.begin(), line.end(), exact.get());
    return viewer::match_line(prepared, exact.get(), static_cast<std::uint16_t>(line.size()), number, attr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Text attribute, line number, record count, list length, list, lines.
    fuzz::InputBytes input(data, size);
    const std::uint8_t text_attr = input.byte();
    const std::uint32_t line_number = 1 + input.byte();
    const auto count = static_cast<std::uint16_t>(input.byte() % 41);
    const Bytes list = input.bytes(input.word() % 1501);
    const std::vector<Bytes> lines = fuzz::split_lines(input.rest(), 3);

    // The list alone, in an allocation of its exact size.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[list.size()]);
    std::copy(list.begin(), list.end(), exact.get());
    const settings::PatternList patterns{std::span<const std::uint8_t>(exact.get(), list.size()), count};
    viewer::PreparedPatterns prepared;
    viewer::prepare_patterns(patterns, prepared);
    if (!viewer::prepared_from(prepared, patterns))
        std::abort();

    // The same records behind 32 that fill the prepared form and never
    // match: they are all read from the list as it stands.
    Bytes behind = skipped_records(viewer::PREPARED_RECORD_CAPACITY);
    behind.insert(behind.end(), list.begin(), list.end());
    const std::unique_ptr<std::uint8_t[]> exact_behind(new std::uint8_t[behind.size()]);
    std::copy(behind.begin(), behind.end(), exact_behind.get());
    const settings::PatternList walked{std::span<const std::uint8_t>(exact_behind.get(), behind.size()),
                                       static_cast<std::uint16_t>(count + viewer::PREPARED_RECORD_CAPACITY)};
    viewer::PreparedPatterns prepared_walk;
    viewer::prepare_patterns(walked, prepared_walk);

    for (const Bytes& line : lines) {
        const viewer::RowColouring colouring = match(prepared, line, line_number, text_attr);
        fuzz::check_run_list(colouring, line.size());
        fuzz::check_same(colouring, match(prepared_walk, line, line_number, text_attr));
        // The first line also as line 0, where records with first_lines take part.
        const viewer::RowColouring first = match(prepared, line, 0, text_attr);
        fuzz::check_run_list(first, line.size());
        viewer::PreparedPatterns afresh;
        viewer::prepare_patterns(patterns, afresh);
        fuzz::check_same(first, match(afresh, line, 0, text_attr));
    }
    return 0;
}
