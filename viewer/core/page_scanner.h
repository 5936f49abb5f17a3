// Builds the page index of a file a block at a time, so a large file is
// indexed at the speed of the disk rather than a line at a time. The line
// rules are the reader's own: CR, CR LF and a lone LF end a line; 4,096
// bytes without a line end are a line by themselves; the bytes after the last
// line end are the last line (in pieces of 4,096).
#pragma once

#include <cstddef>
#include <deque>
#include <cstdint>

namespace viewer {

class PageScanner {
  public:
    // How line ends are looked for: the widest compare the processor has,
    // or a narrower one (each gives the same lines; tests run them all).
    enum class Compare { WIDEST, SSE2, PLAIN };

    // Lines are counted up to line_limit; the lines beyond it are not shown.
    PageScanner(unsigned rows_per_page, std::deque<std::uint64_t>& page_index, std::uint64_t line_limit,
                Compare compare = Compare::WIDEST);

    // Goes on from the start of a page already in the index: its offset and
    // the number of lines before it. The next byte fed is the one at offset.
    void resume_at_page(std::uint64_t offset, std::uint64_t lines_before);

    // The next size bytes of the file.
    void feed(const std::uint8_t* data, std::size_t size);
    // The end of the file: what is left is its last line (or lines).
    void finish();

    std::uint64_t total_lines() const { return lines_; }
    // Offset at which the next line would start: the file's length after
    // finish().
    std::uint64_t line_start() const { return line_start_; }

  private:
    // The scan of whole 64-byte strides, one byte compare at a time (the
    // SSE2 and AVX2 forms give the same bits); returns how many bytes it took.
    std::size_t scan_strides_plain(const std::uint8_t* data, std::size_t size);
#if defined(__x86_64__)
    std::size_t scan_strides_sse2(const std::uint8_t* data, std::size_t size);
    std::size_t scan_strides_avx2(const std::uint8_t* data, std::size_t size);
#endif
    void stride(std::uint64_t cr, std::uint64_t lf, const std::uint8_t* data, std::size_t stride_start);
    void line_ends_in(std::uint64_t bits, const std::uint8_t* data, std::size_t stride_start);
    void line_end_at(std::uint64_t position, std::uint8_t byte);
    void count_line();
    void pieces_before(std::uint64_t position);

    Compare compare_;
    unsigned rows_per_page_;
    std::deque<std::uint64_t>& page_index_;
    std::uint64_t line_limit_;
    std::uint64_t lines_ = 0;
    unsigned lines_in_page_ = 0;
    std::uint64_t line_start_ = 0;
    std::uint64_t fed_ = 0;  // bytes fed so far
    bool after_cr_ = false;  // the last line ended at a CR at line_start_ - 1
};

}  // namespace viewer
