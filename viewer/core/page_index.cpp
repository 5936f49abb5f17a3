// The text file by lines, and the index of where each page begins.
#include "viewer/core/page_index.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "console/buffered_file.h"
#include "viewer/core/page_scanner.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

Line read_line(Viewer& viewer) {
    console::LineResult result =
        console::read_buffered_line(viewer.machine, viewer.file_slots, viewer.text_handle);
    Line line;
    line.end_of_file = result.end_of_file;
    if (!result.end_of_file) {
        line.text = result.text;
        line.length = result.length;
        line.consumed = result.consumed;
    }
    return line;
}

namespace {

// The reader's block for index building: big enough that the scan runs at
// the disk's speed, small beside the index itself.
constexpr std::uint32_t INDEX_BLOCK_BYTES = 256u * 1024u;

// Feeds the scanner the file from its reader's position up to length (or
// its end), read in large blocks straight from DOS, and takes the scan into
// the view state.
void scan_to(Viewer& viewer, PageScanner& scanner, std::uint64_t done, std::uint64_t length) {
    std::vector<std::uint8_t> block(INDEX_BLOCK_BYTES);
    while (done < length) {
        std::uint32_t want =
            static_cast<std::uint32_t>(length - done < INDEX_BLOCK_BYTES ? length - done : INDEX_BLOCK_BYTES);
        pc::CountResult read = viewer.machine.dos_read(viewer.text_handle, block.data(), want);
        if (!read.ok() || read.count == 0) {
            break;
        }
        scanner.feed(block.data(), read.count);
        done += read.count;
    }
    scanner.finish();
    viewer.indexed_length = scanner.line_start();
    viewer.total_lines = static_cast<std::uint32_t>(scanner.total_lines());
    viewer.last_page = static_cast<std::uint32_t>(viewer.page_index.size() - 1);
}

std::uint64_t file_length(Viewer& viewer) {
    pc::SeekResult end = viewer.machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_END, 0);
    return end.ok() ? end.position : std::numeric_limits<std::uint64_t>::max();
}

// Lines are counted in 32 bits; a file with more lines than that shows its
// first 4,294,967,295.
constexpr std::uint64_t LINE_LIMIT = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void build_page_index(Viewer& viewer) {
    viewer.page_index.assign(1, 0);
    // The file is read in large blocks straight from DOS and scanned by the
    // reader's own line rules; the reader's buffer is emptied first and the
    // reader is left at the end of the file, as after reading every line.
    // The file is indexed as far as it reached when the index was begun, so
    // a device that never ends (or a file that grows) cannot hold it up.
    std::uint64_t length = file_length(viewer);
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle, pc::DOS_SEEK_FROM_START, 0);
    PageScanner scanner(viewer.rows_per_page, viewer.page_index, LINE_LIMIT);
    scan_to(viewer, scanner, 0, length);
}

// The smallest form of "the file has grown": the last page is scanned again
// from its start, with what was added behind it, so that a last line that
// was cut off by the end of the data counts whole once the rest arrives.
// (Growing logs on disk want the same step on End, PgDn and find; it is
// meant to serve them too, with a file that shrank indexed anew.)
bool extend_page_index(Viewer& viewer) {
    std::uint64_t length = file_length(viewer);
    if (length <= viewer.indexed_length) {
        return false;
    }
    std::uint32_t lines_before = viewer.total_lines;
    std::uint64_t start = viewer.page_index[viewer.last_page];
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle, pc::DOS_SEEK_FROM_START,
                       static_cast<std::int64_t>(start));
    PageScanner scanner(viewer.rows_per_page, viewer.page_index, LINE_LIMIT);
    scanner.resume_at_page(start, static_cast<std::uint64_t>(viewer.last_page) * viewer.rows_per_page);
    scan_to(viewer, scanner, start, length);
    return viewer.total_lines != lines_before;
}

void seek_top_line(Viewer& viewer) {
    std::uint32_t page = std::min<std::uint32_t>(viewer.view.top_page, viewer.last_page);
    std::uint64_t offset = page < viewer.page_index.size() ? viewer.page_index[page] : 0;
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle, pc::DOS_SEEK_FROM_START,
                       static_cast<std::int64_t>(offset));
    for (std::uint32_t i = 0; i < viewer.view.top_line_in_page; ++i) {
        if (read_line(viewer).end_of_file) {
            break;
        }
    }
}

std::uint32_t page_of_offset(const Viewer& viewer, std::uint64_t offset) {
    std::size_t pages =
        std::min<std::size_t>(viewer.page_index.size(), static_cast<std::size_t>(viewer.last_page) + 1);
    auto first = viewer.page_index.begin();
    auto after = std::upper_bound(first, first + static_cast<std::ptrdiff_t>(pages), offset);
    if (after == first) {
        return 0;
    }
    return static_cast<std::uint32_t>(after - first - 1);
}

void reset_page_index(Viewer& viewer) {
    viewer.view = ViewPosition{};
    viewer.total_lines = 0;
    viewer.last_page = 0;
    viewer.indexed_length = 0;
    viewer.page_index.assign(1, 0);
}

}  // namespace viewer
