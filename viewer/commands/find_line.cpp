// L: find the next line that matches the top line, made for tables of
// contents: the top line's text without its dot leader is searched for
// further down. The view left behind becomes the return mark of Alt+L.
#include "viewer/commands/find_line.h"

#include <algorithm>

#include "settings/settings_block.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/find.h"
#include "viewer/commands/text_file.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

void find_line_command(Viewer& viewer) {
    CommandsState& find = viewer.commands;
    seek_top_line(viewer);
    Line line = read_shown_line(viewer);
    if (line.end_of_file) {
        return;
    }
    // The old find text goes as soon as there is a top line, also when the
    // line then offers nothing to search for: a following N finds nothing.
    clear_find_text(viewer);
    TextSpan span = find_line_text(line.text, line.length);
    if (span.length == 0) {
        return;
    }
    // The text is copied out before anything else touches the reader, whose
    // buffer holds it; the reader then stands just after the top line.
    std::size_t kept = std::min<std::size_t>(span.length, FIND_LINE_TEXT_LIMIT);
    std::copy_n(line.text + span.start, kept, find.find_text.begin());
    std::uint64_t after_top_line = text_file_position(viewer);
    find.return_mark = viewer.view;
    find.return_mark_set = 1;
    redraw_frame_lines(viewer);
    find.find_history.clear();
    find.find_position = after_top_line;
    seek_text_file(viewer, after_top_line);
    find.find_no_highlight = 1;
    find.find_highlight = 0;
    find.find_kind = FindKind::FOLDED_TEXT;
    find.find_from_here = 0;
    find.find_marks = 0;
    run_find_search(viewer, viewer.settings.find_line_row);
    find.find_highlight = 0;
    find.find_length = 0;
}

}  // namespace viewer
