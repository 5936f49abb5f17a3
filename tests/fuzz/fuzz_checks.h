// What the fuzz targets share: reading an input, cutting it into lines, and
// the checks of the line matcher. A failed check aborts, which libFuzzer reports as a
// finding with the input that caused it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "support/line_matcher_reference.h"
#include "viewer/matching/line_matcher.h"

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

inline void require(bool holds) {
    if (!holds)
        std::abort();
}

// Reads an input front to back; past its end every byte is 0.
class InputBytes {
  public:
    InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() {
        const std::uint8_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    Bytes bytes(std::size_t count) {
        const std::size_t n = count < size_ - at_ ? count : size_ - at_;
        Bytes out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }
    Bytes rest() { return bytes(size_ - at_); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The bytes cut at each LF into at most most pieces (the last one keeps the
// rest, LFs and all), each cut to the longest line the matcher takes.
inline std::vector<Bytes> split_lines(const Bytes& bytes, std::size_t most) {
    std::vector<Bytes> lines(1);
    for (std::uint8_t b : bytes) {
        if (b == '\n' && lines.size() < most)
            lines.emplace_back();
        else if (lines.back().size() < 0xFFFF)
            lines.back().push_back(b);
    }
    return lines;
}

// The run list spans the line: at least one run, ends strictly ascending,
// the last at the line's length.
inline void check_run_list(const viewer::RowColouring& colouring, std::size_t line_length) {
    const viewer::RunList& list = colouring.runs;
    require(list.count >= 1 && list.count <= viewer::RUN_LIST_CAPACITY);
    require(list.runs[0].end > 0 || line_length == 0);
    for (std::size_t i = 1; i < list.count; ++i)
        require(list.runs[i].end > list.runs[i - 1].end);
    require(list.runs[list.count - 1].end == line_length);
}

inline void check_same(const viewer::RowColouring& a, const viewer::RowColouring& b) {
    require(a.runs.count == b.runs.count && a.row_attr == b.row_attr &&
            a.has_graphics_attr == b.has_graphics_attr);
    require(!a.has_graphics_attr || a.graphics_attr == b.graphics_attr);
    for (std::size_t i = 0; i < a.runs.count; ++i)
        require(a.runs.runs[i] == b.runs.runs[i]);
}

// A copy of bytes in an allocation of their exact size, so that a read
// past them is caught.
class ExactCopy {
  public:
    explicit ExactCopy(const Bytes& bytes) : bytes_(new std::uint8_t[bytes.size()]), size_(bytes.size()) {
        std::copy(bytes.begin(), bytes.end(), bytes_.get());
    }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::span<const std::uint8_t> span() const { return {bytes_.get(), size_}; }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_;
};

inline viewer::RowColouring match(const viewer::PreparedPatterns& prepared, const Bytes& line,
                                  std::uint32_t number, std::uint8_t attr) {
    const ExactCopy exact(line);
    return viewer::match_line(prepared, exact.data(), static_cast<std::uint16_t>(line.size()), number, attr);
}

// Colours each line with the list (count records in its bytes) in four
// ways that must agree: prepared once, as the viewer does; unprepared; by
// the plain reading of the matcher's rules; and with every record read from
// the list as it stands, without the prepared start tables, which is how
// records behind the 32 prepared ones are run. The last is checked from
// line 1 on: 32 records that take part in line 0 alone (first_lines 1) fill
// the prepared form ahead of the list.
inline void check_matching(const Bytes& list, std::uint16_t count, const std::vector<Bytes>& lines,
                           std::uint32_t line_number, std::uint8_t text_attr) {
    const ExactCopy exact(list);
    const settings::PatternList patterns{exact.span(), count};
    viewer::PreparedPatterns prepared;
    viewer::prepare_patterns(patterns, prepared);
    require(viewer::prepared_from(prepared, patterns));

    Bytes behind;
    for (std::size_t i = 0; i < viewer::PREPARED_RECORD_CAPACITY; ++i)
        behind.insert(behind.end(), {8, 1, settings::PF_CONTINUE, 0, 0, 1, 0x1E, 'q'});
    behind.insert(behind.end(), list.begin(), list.end());
    const ExactCopy exact_behind(behind);
    const settings::PatternList walked{exact_behind.span(),
                                       static_cast<std::uint16_t>(count + viewer::PREPARED_RECORD_CAPACITY)};
    viewer::PreparedPatterns prepared_walk;
    viewer::prepare_patterns(walked, prepared_walk);

    const std::uint32_t later = line_number == 0 ? 1 : line_number;
    for (const Bytes& line : lines) {
        for (std::uint32_t number : {std::uint32_t{0}, later}) {
            const viewer::RowColouring colouring = match(prepared, line, number, text_attr);
            check_run_list(colouring, line.size());
            const ExactCopy exact_line(line);
            check_same(colouring,
                       viewer::match_line(patterns, exact_line.data(),
                                          static_cast<std::uint16_t>(line.size()), number, text_attr));
            check_same(colouring, matcher_reference::reference_match(patterns, line, number, text_attr));
            if (number != 0)
                check_same(colouring, match(prepared_walk, line, number, text_attr));
        }
    }
}

}  // namespace fuzz
