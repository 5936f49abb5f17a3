// The text file by lines, and the index of where each page begins.
#include "viewer/core/page_index.h"

#include <algorithm>
#include <utility>
#include <limits>
#include <vector>

#include "console/buffered_file.h"
#include "pc/platform_limits.h"
#include "viewer/core/page_scanner.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/visible_line.h"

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

Line read_shown_line(Viewer& viewer) {
    Line line = read_line(viewer);
    if (!viewer.text_escapes || line.end_of_file) {
        return line;
    }
    make_visible(line.text, line.length, viewer.text_utf8, viewer.visible_line);
    viewer.visible_line.text.push_back(0);
    line.text = viewer.visible_line.text.data();
    line.length = static_cast<std::uint32_t>(viewer.visible_line.text.size() - 1);
    line.looks = viewer.visible_line.looks.data();
    return line;
}

namespace {

// The reader's block for index building: big enough that the scan runs at
// the disk's speed, small beside the index itself.
constexpr std::uint32_t INDEX_BLOCK_BYTES = pc::LARGE_READ_BYTES;
// Lines are counted in 32 bits; a file with more lines than that shows its
// first 4,294,967,295.
constexpr std::uint64_t LINE_LIMIT = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t UNKNOWN_LENGTH = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t GROUP = PageEntries::PAGES_PER_ENTRY;

// The file's length now, or UNKNOWN_LENGTH where it cannot be told: a file
// whose size reads as 0 may still hold bytes (/proc), so it is read to its
// end. DOS's position is put back.
std::uint64_t file_length(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    pc::SeekResult here = machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_CURRENT, 0);
    pc::SeekResult end = machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_END, 0);
    if (here.ok()) {
        machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_START,
                         static_cast<std::int64_t>(here.position));
    }
    return end.ok() && end.position != 0 ? end.position : UNKNOWN_LENGTH;
}

// The pages of one group, as a scan finds them; the scan stops once it has
// them all.
class GroupSink : public PageSink {
  public:
    GroupSink(std::uint64_t first_start, std::uint64_t pages) : wanted_(pages) {
        starts.push_back(first_start);
    }
    void add_page(std::uint64_t start) override {
        if (!full()) {
            starts.push_back(start);
        }
    }
    bool full() const { return starts.size() >= wanted_; }
    std::vector<std::uint64_t> starts;

  private:
    std::uint64_t wanted_;
};

// Feeds the file from DOS's position, which is `from`, to `to` (or its end)
// into the scanner, in large blocks straight from DOS; stops early once
// `group` is full. Gives the offset reached.
std::uint64_t feed_file(Viewer& viewer, PageScanner& scanner, std::uint64_t from, std::uint64_t to,
                        const GroupSink* group) {
    std::vector<std::uint8_t> block(INDEX_BLOCK_BYTES);
    std::uint64_t done = from;
    while (done < to && (group == nullptr || !group->full())) {
        std::uint32_t want =
            static_cast<std::uint32_t>(to - done < INDEX_BLOCK_BYTES ? to - done : INDEX_BLOCK_BYTES);
        pc::CountResult read = viewer.machine.dos_read(viewer.text_handle, block.data(), want);
        if (!read.ok() || read.count == 0) {
            break;
        }
        scanner.feed(block.data(), read.count);
        done += read.count;
    }
    return done;
}

// Scans from the start of page `first_page` (at offset start) to the end
// of the file or `to`, adding the pages after it to the index; the reader is
// left at the end.
void index_from(Viewer& viewer, std::uint64_t first_page, std::uint64_t start, std::uint64_t to) {
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle, pc::DOS_SEEK_FROM_START,
                       static_cast<std::int64_t>(start));
    PageScanner scanner(viewer.rows_per_page, viewer.page_index, LINE_LIMIT, console::LineCompare::WIDEST,
                        start, first_page * viewer.rows_per_page);
    std::uint64_t reached = feed_file(viewer, scanner, start, to, nullptr);
    scanner.finish();
    viewer.indexed_length = reached;
    viewer.total_lines = static_cast<std::uint32_t>(scanner.total_lines());
    viewer.last_page = static_cast<std::uint32_t>(viewer.page_index.pages() - 1);
}

// The starts of every page of one group, scanned from the group's entry
// once and then kept. DOS's position and the reader's buffer stay as they
// were.
const std::vector<std::uint64_t>& group_starts(Viewer& viewer, std::uint64_t group) {
    PageEntries& index = viewer.page_index;
    if (index.holds_group(group)) {
        return index.group_starts();
    }
    std::uint64_t first_page = group * GROUP;
    std::uint64_t pages = std::min<std::uint64_t>(GROUP, index.pages() - first_page);
    GroupSink sink(index.entry(group), pages);
    if (pages > 1) {
        pc::Machine& machine = viewer.machine;
        pc::SeekResult here = machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_CURRENT, 0);
        machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_START,
                         static_cast<std::int64_t>(sink.starts[0]));
        PageScanner scanner(viewer.rows_per_page, sink, LINE_LIMIT, console::LineCompare::WIDEST,
                            sink.starts[0], first_page * viewer.rows_per_page);
        feed_file(viewer, scanner, sink.starts[0], viewer.indexed_length, &sink);
        scanner.finish();
        if (here.ok()) {
            machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_START,
                             static_cast<std::int64_t>(here.position));
        }
    }
    index.keep_group(group, std::move(sink.starts));
    return index.group_starts();
}

// A view that the shrunk file no longer reaches moves to its last page.
void keep_view_in_file(Viewer& viewer) {
    ViewPosition& view = viewer.view;
    if (view.top_page > viewer.last_page || (view.top_line >= viewer.total_lines && view.top_line != 0)) {
        view.top_page = viewer.last_page;
        view.top_line_in_page = 0;
        view.top_line = view.top_page * viewer.rows_per_page;
    }
}

}  // namespace

void build_page_index(Viewer& viewer) {
    viewer.page_index.clear();
    // The file is indexed as far as it reaches now, so a file that grows
    // cannot hold the build up (extend_page_index takes in what comes later).
    index_from(viewer, 0, 0, file_length(viewer));
}

bool extend_page_index(Viewer& viewer) {
    std::uint64_t length = file_length(viewer);
    if (length != UNKNOWN_LENGTH && length < viewer.indexed_length) {
        // The file shrank, or was written anew: index it from its start.
        build_page_index(viewer);
        viewer.commands.find_history.clear();
        keep_view_in_file(viewer);
        return true;
    }
    if (length == viewer.indexed_length) {
        return false;
    }
    // The last page may have grown: it is scanned again from its start, with
    // whatever follows it.
    std::uint32_t last = viewer.last_page;
    std::uint64_t start = page_start(viewer, last);
    std::uint64_t old_length = viewer.indexed_length;
    std::uint32_t old_lines = viewer.total_lines;
    viewer.page_index.keep_pages(std::uint64_t{last} + 1);
    index_from(viewer, last, start, length);
    return viewer.indexed_length != old_length || viewer.total_lines != old_lines;
}

std::uint64_t page_start(Viewer& viewer, std::uint32_t page) {
    page = std::min(page, viewer.last_page);
    std::uint64_t group = page / GROUP;
    if (page % GROUP == 0) {
        return viewer.page_index.entry(group);
    }
    const std::vector<std::uint64_t>& starts = group_starts(viewer, group);
    return starts[std::min<std::size_t>(page % GROUP, starts.size() - 1)];
}

void seek_top_line(Viewer& viewer) {
    std::uint64_t offset = page_start(viewer, viewer.view.top_page);
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle, pc::DOS_SEEK_FROM_START,
                       static_cast<std::int64_t>(offset));
    for (std::uint32_t i = 0; i < viewer.view.top_line_in_page; ++i) {
        if (read_line(viewer).end_of_file) {
            break;
        }
    }
}

std::uint32_t page_of_offset(Viewer& viewer, std::uint64_t offset) {
    const std::vector<std::uint64_t>& entries = viewer.page_index.entries();
    std::size_t groups = std::min<std::size_t>(entries.size(), viewer.last_page / GROUP + 1);
    auto after =
        std::upper_bound(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(groups), offset);
    std::uint64_t group =
        after == entries.begin() ? 0 : static_cast<std::uint64_t>(after - entries.begin() - 1);
    const std::vector<std::uint64_t>& starts = group_starts(viewer, group);
    auto in_group = std::upper_bound(starts.begin(), starts.end(), offset);
    std::uint64_t k =
        in_group == starts.begin() ? 0 : static_cast<std::uint64_t>(in_group - starts.begin() - 1);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(group * GROUP + k, viewer.last_page));
}

void reset_page_index(Viewer& viewer) {
    viewer.view = ViewPosition{};
    viewer.total_lines = 0;
    viewer.last_page = 0;
    viewer.indexed_length = 0;
    viewer.page_index.clear();
}

}  // namespace viewer
