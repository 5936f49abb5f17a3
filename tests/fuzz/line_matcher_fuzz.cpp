// libFuzzer target for the line matcher: any pattern list (hand-edited ones
// included) on any line. The prepared form, which picks the positions to try
// from its start tables, must colour every line exactly as the unprepared
// form, the plain reading of the matcher's rules and the walk of the records
// that stand behind the 32 prepared ones; the run list must always span the
// line; and neither the line nor the list is read outside its bytes (both
// lie in allocations of their exact size, under AddressSanitizer).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "viewer/matching/line_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Text attribute, line number, record count, list length, list, lines.
    fuzz::InputBytes input(data, size);
    const std::uint8_t text_attr = input.byte();
    const std::uint32_t line_number = 1 + input.byte();
    const auto count = static_cast<std::uint16_t>(input.byte() % 41);
    const fuzz::Bytes list = input.bytes(input.word() % 1501);
    const std::vector<fuzz::Bytes> lines = fuzz::split_lines(input.rest(), 3);

    fuzz::check_matching(list, count, lines, line_number, text_attr);
    return 0;
}
