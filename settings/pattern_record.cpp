#include "settings/pattern_record.h"

namespace settings {

bool codes_well_formed(std::span<const std::uint8_t> codes) {
    // Written without a branch on the code itself: the viewer checks every
    // record of its list for every line it draws.
    const std::size_t n = codes.size();
    bool bad = false;
    for (std::size_t i = 0; i < n;) {
        const bool class_code = is_class_code(codes[i]);
        const std::uint8_t count = (i + 1 < n) ? codes[i + 1] : 0;
        bad |= class_code && count == 0;
        i += class_code ? 2 : 1;
    }
    return !bad;
}

bool PatternListReader::next(PatternRecord& record) {
    if (malformed_ || taken_ >= list_.pattern_count || offset_ >= list_.bytes.size()) return false;
    const std::size_t left = list_.bytes.size() - offset_;
    const std::uint8_t length = list_.bytes[offset_];
    if (length < MIN_RECORD_LENGTH || length > left) {
        malformed_ = true;
        return false;
    }
    const std::uint8_t* at = list_.bytes.data() + offset_;
    const std::span<const std::uint8_t> codes(at + RECORD_HEADER_SIZE, length - RECORD_HEADER_SIZE);
    if (!codes_well_formed(codes)) {
        malformed_ = true;
        return false;
    }
    record.record_length = length;
    record.first_lines = at[1];
    record.flags = at[2];
    record.first_column = at[3];
    record.window_width = at[4];
    record.min_remaining = at[5];
    record.colour = at[6];
    record.codes = codes;
    offset_ += length;
    ++taken_;
    return true;
}

std::size_t write_pattern_record(const PatternRecord& record, std::span<std::uint8_t> out) {
    const std::size_t length = RECORD_HEADER_SIZE + record.codes.size();
    if (length > 0xFF || length > out.size()) return 0;
    out[0] = static_cast<std::uint8_t>(length);
    out[1] = record.first_lines;
    out[2] = record.flags;
    out[3] = record.first_column;
    out[4] = record.window_width;
    out[5] = record.min_remaining;
    out[6] = record.colour;
    for (std::size_t i = 0; i < record.codes.size(); ++i) out[RECORD_HEADER_SIZE + i] = record.codes[i];
    return length;
}

}  // namespace settings
