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
constexpr LineNumber LINE_LIMIT = std::numeric_limits<LineNumber>::max();
constexpr std::uint64_t UNKNOWN_LENGTH = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t GROUP = PageEntries::PAGES_PER_ENTRY;
// The page that holds an offset is certain once the scan has passed the
// longest line that can hold it, line end and Ctrl-Z included.
constexpr std::uint64_t LONGEST_LINE_BYTES = console::LONGEST_LINE + 3;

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

// Whether a read at the start of the file finds nothing: a size of 0 then
// means an empty file (one cut to nothing while shown), not a /proc file
// whose size says nothing. DOS's position is put back.
bool reads_nothing(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    pc::SeekResult here = machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_CURRENT, 0);
    machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_START, 0);
    std::uint8_t first = 0;
    pc::CountResult read = machine.dos_read(viewer.text_handle, &first, 1);
    if (here.ok()) {
        machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_START,
                         static_cast<std::int64_t>(here.position));
    }
    return read.ok() && read.count == 0;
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

// DOS's position, put back when the index has read elsewhere: the line
// reader's buffer stays as it was.
class KeptPosition {
  public:
    explicit KeptPosition(Viewer& viewer)
        : viewer_(viewer), here_(viewer.machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_CURRENT, 0)) {}
    ~KeptPosition() {
        if (here_.ok()) {
            viewer_.machine.dos_seek(viewer_.text_handle, pc::DOS_SEEK_FROM_START,
                                     static_cast<std::int64_t>(here_.position));
        }
    }
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;

  private:
    Viewer& viewer_;
    pc::SeekResult here_;
};

// Begins a scan from the start of page first_page (at offset start) to
// `end`; the pages after it go into the index as they are found.
void begin_scan(Viewer& viewer, PageNumber first_page, std::uint64_t start, std::uint64_t end) {
    IndexScan& scan = viewer.index_scan;
    LineNumber first_line = first_page * viewer.rows_per_page;
    scan.scanner.emplace(viewer.rows_per_page, viewer.page_index, LINE_LIMIT, console::LineCompare::WIDEST,
                         start, first_line);
    scan.end = end;
    viewer.indexed_length = start;
    viewer.total_lines = first_line;
    viewer.last_page = static_cast<PageNumber>(viewer.page_index.pages() - 1);
}

// The numbers the view works with, as far as the scan has counted.
void note_scan(Viewer& viewer) {
    PageScanner& scanner = *viewer.index_scan.scanner;
    viewer.indexed_length = scanner.fed();
    viewer.total_lines = static_cast<LineNumber>(scanner.total_lines());
    viewer.last_page = static_cast<PageNumber>(viewer.page_index.pages() - 1);
}

// The file has ended where the scan stands: what is left is its last line.
void finish_scan(Viewer& viewer) {
    IndexScan& scan = viewer.index_scan;
    scan.scanner->finish();
    note_scan(viewer);
    scan.scanner.reset();
    std::vector<std::uint8_t>().swap(scan.block);
}

void feed_scan(Viewer& viewer, const std::uint8_t* bytes, std::uint32_t count) {
    viewer.index_scan.scanner->feed(bytes, count);
    note_scan(viewer);
    if (viewer.indexed_length >= viewer.index_scan.end) {
        finish_scan(viewer);
    }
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

// The file shrank under the index: it is indexed anew from its start, as far
// as the view needs, the view kept inside it and the find history emptied.
void index_anew(Viewer& viewer) {
    viewer.commands.find_history.clear();
    start_page_index(viewer);
    if (viewer.index_scan.renewing) {
        return;  // a shrink while indexing anew: the scan under way begins again
    }
    viewer.index_scan.renewing = true;
    index_lines(viewer, viewer.view.top_line + viewer.rows_per_page + 1);
    viewer.index_scan.renewing = false;
    keep_view_in_file(viewer);
}

// Whether the file holds no byte now: a size that reads as 0 may also be a
// file of /proc, which holds bytes all the same. DOS's position moves.
bool file_now_empty(Viewer& viewer) {
    std::uint8_t byte = 0;
    viewer.machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_START, 0);
    pc::CountResult read = viewer.machine.dos_read(viewer.text_handle, &byte, 1);
    return read.ok() && read.count == 0;
}

// The scan found no more bytes before its end: the file ends there, or it
// shrank below what is indexed (to nothing, too) and is indexed anew.
void scan_ended_early(Viewer& viewer) {
    std::uint64_t length = file_length(viewer);
    bool shrank = length != UNKNOWN_LENGTH ? length < viewer.indexed_length
                                           : viewer.indexed_length != 0 && file_now_empty(viewer);
    if (shrank) {
        index_anew(viewer);
    } else {
        finish_scan(viewer);
    }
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

}  // namespace

void start_page_index(Viewer& viewer) {
    viewer.page_index.clear();
    // The file is indexed as far as it reaches now, so a file that grows
    // cannot hold the scan up (extend_page_index takes in what comes later).
    begin_scan(viewer, 0, 0, file_length(viewer));
}

void build_page_index(Viewer& viewer) {
    start_page_index(viewer);
    while (!page_index_complete(viewer)) {
        index_slice(viewer);
    }
}

bool page_index_complete(const Viewer& viewer) { return !viewer.index_scan.scanner.has_value(); }

void index_slice(Viewer& viewer) {
    IndexScan& scan = viewer.index_scan;
    if (!scan.scanner) {
        return;
    }
    KeptPosition kept(viewer);
    viewer.machine.dos_seek(viewer.text_handle, pc::DOS_SEEK_FROM_START,
                            static_cast<std::int64_t>(viewer.indexed_length));
    if (scan.block.empty()) {
        scan.block.resize(INDEX_BLOCK_BYTES);
    }
    std::uint64_t slice_end = viewer.indexed_length + pc::INDEX_SLICE_BYTES;
    while (scan.scanner && viewer.indexed_length < slice_end) {
        std::uint64_t left = scan.end - viewer.indexed_length;
        std::uint32_t want = static_cast<std::uint32_t>(left < INDEX_BLOCK_BYTES ? left : INDEX_BLOCK_BYTES);
        pc::CountResult read = viewer.machine.dos_read(viewer.text_handle, scan.block.data(), want);
        if (!read.ok() || read.count == 0) {
            scan_ended_early(viewer);
            return;
        }
        feed_scan(viewer, scan.block.data(), read.count);
    }
}

void index_lines(Viewer& viewer, LineNumber lines) {
    while (!page_index_complete(viewer) && viewer.total_lines < lines) {
        index_slice(viewer);
    }
}

void index_past(Viewer& viewer, std::uint64_t offset) {
    while (!page_index_complete(viewer) && viewer.indexed_length <= offset + LONGEST_LINE_BYTES) {
        index_slice(viewer);
    }
}

void index_bytes_read(Viewer& viewer, const std::uint8_t* bytes, std::uint32_t count, std::uint64_t offset) {
    IndexScan& scan = viewer.index_scan;
    if (!scan.scanner || viewer.indexed_length < offset || viewer.indexed_length >= offset + count) {
        return;
    }
    std::uint64_t until = std::min(offset + count, scan.end);
    std::uint64_t skip = viewer.indexed_length - offset;
    feed_scan(viewer, bytes + skip, static_cast<std::uint32_t>(until - viewer.indexed_length));
}

bool extend_page_index(Viewer& viewer) {
    std::uint64_t length = file_length(viewer);
    if (length == UNKNOWN_LENGTH && viewer.indexed_length > 0 && reads_nothing(viewer)) {
        length = 0;  // emptied: indexed anew, as a file cut shorter is
    }
    if (length != UNKNOWN_LENGTH && length < viewer.indexed_length) {
        // The file shrank, or was written anew: index it from its start.
        index_anew(viewer);
        return true;
    }
    if (!page_index_complete(viewer) || length == viewer.indexed_length) {
        return false;  // a scan under way takes in the file as far as it began
    }
    // The last page may have grown: it is scanned again from its start, with
    // whatever follows it.
    PageNumber last = viewer.last_page;
    std::uint64_t start = page_start(viewer, last);
    std::uint64_t old_length = viewer.indexed_length;
    LineNumber old_lines = viewer.total_lines;
    viewer.page_index.keep_pages(std::uint64_t{last} + 1);
    begin_scan(viewer, last, start, length);
    // As far as the index reached before, so the view stays valid.
    index_lines(viewer, old_lines + 1);
    return viewer.indexed_length != old_length || viewer.total_lines != old_lines ||
           !page_index_complete(viewer);
}

std::uint64_t page_start(Viewer& viewer, PageNumber page) {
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

PageNumber page_of_offset(Viewer& viewer, std::uint64_t offset) {
    index_past(viewer, offset);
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
    return static_cast<PageNumber>(std::min<std::uint64_t>(group * GROUP + k, viewer.last_page));
}

void reset_page_index(Viewer& viewer) {
    viewer.view = ViewPosition{};
    viewer.total_lines = 0;
    viewer.last_page = 0;
    viewer.indexed_length = 0;
    viewer.page_index.clear();
    viewer.index_scan.scanner.reset();
}

}  // namespace viewer
