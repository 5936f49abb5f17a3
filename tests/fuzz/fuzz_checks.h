// What the fuzz targets share: cutting an input into lines, and the checks
// of a coloured line. A failed check aborts, which libFuzzer reports as a
// finding with the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

}  // namespace fuzz
