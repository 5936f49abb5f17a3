/*
 * Encodes one pattern record into the byte layout that PatternListReader walks.
 */
#include "settings/pattern_record.h"

namespace settings {

std::size_t write_pattern_record(const PatternRecord& record, std::span<std::uint8_t> out) {
    const std::size_t length = RECORD_HEADER_SIZE + record.codes.size();
    // Tested before the first write, so a refused record leaves out untouched. The one-byte length
    // allows 255 - 7 = 248 code bytes.
    if (length > 0xFF || length > out.size())
        return 0;
    out[0] = static_cast<std::uint8_t>(length);
    out[1] = record.first_lines;
    out[2] = record.flags;
    out[3] = record.first_column;
    out[4] = record.window_width;
    out[5] = record.min_remaining;
    out[6] = record.colour;
    for (std::size_t i = 0; i < record.codes.size(); ++i)
        out[RECORD_HEADER_SIZE + i] = record.codes[i];
    return length;
}

}  // namespace settings
