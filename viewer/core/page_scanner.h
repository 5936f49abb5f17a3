// Builds the page index of a file a block at a time, so a large file is
// indexed at the speed of the disk rather than a line at a time. The lines
// are the reader's own (console/line_ends.h); whole blocks are counted, and
// exact places are found only where a page begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/line_ends.h"
#include "viewer/core/page_entries.h"

namespace viewer {

class PageScanner {
  public:
    // Lines are counted up to line_limit; the lines beyond it are not shown.
    // The scan starts at the start of a page: page_start is its offset and
    // first_line its first line's number (0 and 0 for the file's start); the
    // pages after it go to `pages`.
    PageScanner(unsigned rows_per_page, PageSink& pages, std::uint64_t line_limit,
                console::LineCompare compare = console::LineCompare::WIDEST, std::uint64_t page_start = 0,
                std::uint64_t first_line = 0);

    // The next size bytes of the file.
    void feed(const std::uint8_t* data, std::size_t size);
    // The end of the file: what is left is its last line.
    void finish();

    std::uint64_t total_lines() const { return lines_; }
    // Offset at which the next line would start: the file's length after
    // finish().
    std::uint64_t line_start() const { return line_start_; }
    // The offset of the next byte to feed.
    std::uint64_t fed() const { return fed_; }

  private:
    void count_lines(std::uint64_t lines);
    void begin_page();
    bool pass_unkept_pages(const std::uint8_t* data, std::size_t size, std::size_t& at, std::uint64_t pages);

    console::LineCompare compare_;
    unsigned rows_per_page_;
    PageSink& pages_;
    std::uint64_t line_limit_;
    console::LineScan scan_;
    std::uint64_t lines_ = 0;
    unsigned lines_in_page_ = 0;
    std::uint64_t page_start_ = 0;  // where the page after the last full one starts, when the sink keeps it
    std::uint64_t line_start_ = 0;
    std::uint64_t fed_ = 0;       // the offset of the next byte fed
    std::uint8_t last_byte_ = 0;  // the last byte fed
};

// The scan that builds the page index, kept between its slices while the
// index is not complete (page_index.h).
struct IndexScan {
    std::optional<PageScanner> scanner;  // none once the index is complete
    std::uint64_t end = 0;               // the file's length when the scan began: it stops there
    std::vector<std::uint8_t> block;     // what is read for it, while it lasts
    bool renewing = false;               // indexing a shrunk file anew
};

}  // namespace viewer
