/*
 * Turns a requested place into a view position: a line number becomes a page and a row within it,
 * a text becomes a find from the top. Both paths read on in the input first, because total_lines
 * counts only what is indexed so far.
 */
#include "viewer/commands/start_place.h"

#include <algorithm>

#include "pc/host_services.h"
#include "viewer/commands/arriving_input.h"
#include "viewer/commands/find.h"
#include "viewer/commands/navigation.h"
#include "viewer/core/page_index.h"
#include "viewer/core/viewer_state.h"
#include "viewer/drawing/redraw.h"

namespace viewer {

namespace {

// F's search from the top for the given text, found line highlighted.
void find_from_top_for(Viewer& viewer, const std::uint8_t* text, std::uint32_t length) {
    // Leaving here comes before anything is cleared, so the previous find text and history stay.
    if (!read_on_to_end(viewer)) {
        return;
    }
    CommandsState& find = viewer.commands;
    clear_find_text(viewer);
    // At most 79 bytes are copied, which leaves the last byte of find_text for the ending zero.
    std::copy_n(text, std::min<std::uint32_t>(length, FIND_TEXT_SIZE - 1), find.find_text.begin());
    find.find_no_highlight = 0;
    find.find_highlight = 0;
    find.find_history.clear();
    rewind_text_file(viewer);
    run_find_search(viewer, viewer.settings.find_row);
}

}  // namespace

void go_to_line(Viewer& viewer, std::uint64_t line) {
    read_on_for_lines(viewer, line);
    index_lines(viewer, line);
    if (line > viewer.total_lines) {
        extend_page_index(viewer);  // a file on disk may have grown
        index_lines(viewer, line);
    }
    // An empty file gives 0 here, as the unsigned subtraction would wrap.
    const std::uint64_t last = viewer.total_lines == 0 ? 0 : viewer.total_lines - 1;
    const std::uint64_t target = std::min<std::uint64_t>(line == 0 ? 0 : line - 1, last);
    viewer.view.top_page = static_cast<PageNumber>(target / viewer.rows_per_page);
    viewer.view.top_line_in_page = static_cast<std::uint32_t>(target % viewer.rows_per_page);
    recompute_top_line(viewer);
    redraw_page(viewer);
}

void go_to_start_place(Viewer& viewer) {
    const pc::StartPlace place = pc::start_place(viewer.machine);
    switch (place.kind) {
        case pc::StartPlace::LINE:
            go_to_line(viewer, place.line);
            break;
        case pc::StartPlace::END:
            go_end(viewer);
            break;
        case pc::StartPlace::TEXT:
            find_from_top_for(viewer, place.text, place.length);
            break;
        case pc::StartPlace::TOP:
            break;
    }
}

}  // namespace viewer
