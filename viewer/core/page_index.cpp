// The text file by lines, and the index of where each page begins.
#include "viewer/core/page_index.h"

#include <algorithm>
#include <limits>

#include "console/buffered_file.h"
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

void build_page_index(Viewer& viewer) {
    viewer.page_index.assign(1, 0);
    unsigned lines_in_page = 0;
    for (;;) {
        Line line = read_line(viewer);
        // Lines are counted in 32 bits; a file with more lines than that
        // shows its first 4,294,967,295.
        if (line.end_of_file || viewer.total_lines == std::numeric_limits<std::uint32_t>::max()) {
            break;
        }
        viewer.total_lines += 1;
        lines_in_page += 1;
        if (lines_in_page > viewer.rows_per_page) {
            viewer.last_page += 1;
            viewer.page_index.push_back(viewer.index_offset);
            lines_in_page = 1;
        }
        viewer.index_offset += line.consumed;
    }
}

void seek_top_line(Viewer& viewer) {
    std::uint32_t page = std::min<std::uint32_t>(viewer.view.top_page, viewer.last_page);
    std::uint64_t offset = page < viewer.page_index.size() ? viewer.page_index[page] : 0;
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle,
                       pc::DOS_SEEK_FROM_START, static_cast<std::int64_t>(offset));
    for (std::uint32_t i = 0; i < viewer.view.top_line_in_page; ++i) {
        if (read_line(viewer).end_of_file) {
            break;
        }
    }
}

std::uint32_t page_of_offset(const Viewer& viewer, std::uint64_t offset) {
    std::size_t pages = std::min<std::size_t>(viewer.page_index.size(),
                                              static_cast<std::size_t>(viewer.last_page) + 1);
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
    viewer.index_offset = 0;
    viewer.page_index.assign(1, 0);
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle,
                       pc::DOS_SEEK_FROM_START, 0);
}

}  // namespace viewer
