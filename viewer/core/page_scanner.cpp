#include "viewer/core/page_scanner.h"

#include <algorithm>

namespace viewer {

PageScanner::PageScanner(unsigned rows_per_page, PageSink& pages, std::uint64_t line_limit,
                         console::LineCompare compare, std::uint64_t page_start, std::uint64_t first_line)
    : compare_(compare),
      rows_per_page_(rows_per_page == 0 ? 1 : rows_per_page),
      pages_(pages),
      line_limit_(line_limit),
      lines_(first_line),
      page_start_(page_start),
      line_start_(page_start),
      fed_(page_start) {}

// A page begins with its first line: the page's entry is made when a line
// after a full page is counted, not when the full page's last line ends.
void PageScanner::count_lines(std::uint64_t lines) {
    if (lines == 0) {
        return;
    }
    if (lines_in_page_ == rows_per_page_) {
        begin_page();
        lines_in_page_ = 0;
    }
    lines_ += lines;
    lines_in_page_ += static_cast<unsigned>(lines);
}

void PageScanner::begin_page() {
    if (pages_.unkept_pages() > 0) {
        pages_.add_unkept_pages(1);
    } else {
        pages_.add_page(page_start_);
    }
}

// Passes, from a page's end, up to `pages` whole pages whose starts the sink
// does not keep, in one count of their lines. False when the block ends
// first.
bool PageScanner::pass_unkept_pages(const std::uint8_t* data, std::size_t size, std::size_t& at,
                                    std::uint64_t pages) {
    std::uint64_t wanted = std::min(pages * rows_per_page_, line_limit_ - lines_);
    console::LinesPassed passed = console::pass_lines(data + at, size - at, scan_, wanted, compare_);
    if (passed.lines != 0) {
        std::uint64_t begun = (passed.lines + rows_per_page_ - 1) / rows_per_page_;
        pages_.add_unkept_pages(begun);
        lines_ += passed.lines;
        lines_in_page_ = static_cast<unsigned>(passed.lines - (begun - 1) * rows_per_page_);
    }
    if (passed.lines < wanted) {
        return false;
    }
    at += passed.next;
    page_start_ = fed_ + at;
    return true;
}

void PageScanner::feed(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (lines_ < line_limit_) {
        std::uint64_t unkept = lines_in_page_ == rows_per_page_ ? pages_.unkept_pages() : 0;
        if (unkept != 0) {
            if (!pass_unkept_pages(data, size, at, unkept)) {
                break;
            }
            continue;
        }
        // Up to the end of this page, or of the next when this one is full.
        std::uint64_t room =
            lines_in_page_ == rows_per_page_ ? rows_per_page_ : rows_per_page_ - lines_in_page_;
        std::uint64_t wanted = std::min(room, line_limit_ - lines_);
        console::LinesPassed passed = console::pass_lines(data + at, size - at, scan_, wanted, compare_);
        count_lines(passed.lines);
        if (passed.lines < wanted) {
            break;
        }
        at += passed.next;
        page_start_ = fed_ + at;
    }
    if (size != 0) {
        last_byte_ = data[size - 1];
    }
    fed_ += size;
}

void PageScanner::finish() {
    if (lines_ < line_limit_) {
        console::LineEnd last = console::end_of_data(scan_, last_byte_);
        if (last.status == console::LineEnd::LINE_ENDS) {
            count_lines(1);
        }
        line_start_ = fed_;
    }
}

}  // namespace viewer
