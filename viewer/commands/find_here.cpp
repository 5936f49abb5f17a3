// /: find from here, by pattern. The search begins at the line after the
// top line and goes forward, never round to the start; its hits go on the
// find history as F's do, so N, P and the title go on from them as after F,
// and every match on the screen is marked (Alt+U takes the marks and the
// highlight away until the next hit).
#include "viewer/drawing/redraw.h"
#include "viewer/commands/find.h"

#include <algorithm>
#include <array>

#include "console/keyboard.h"
#include "settings/settings_block.h"
#include "viewer/commands/arriving_input.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/prompt_editor.h"
#include "viewer/commands/prompt_history.h"
#include "viewer/commands/text_file.h"
#include "viewer/core/messages.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// The label is followed by a field wide enough for a pattern, up to the
// message line's last columns.
constexpr unsigned FIND_HERE_FIELD_COLUMN = 17;
constexpr std::uint8_t FIND_HERE_FIELD_LENGTH = 60;
static_assert(FIND_HERE_FIELD_LENGTH < FIND_TEXT_SIZE);

const char* pattern_message(pc::PatternStatus status) {
    switch (status) {
        case pc::PatternStatus::NOT_AVAILABLE:
            return PATTERNS_NOT_AVAILABLE_MESSAGE;
        case pc::PatternStatus::MISSING_PAREN:
            return PATTERN_PAREN_MESSAGE;
        case pc::PatternStatus::MISSING_BRACKET:
            return PATTERN_BRACKET_MESSAGE;
        case pc::PatternStatus::BAD_ESCAPE:
            return PATTERN_ESCAPE_MESSAGE;
        case pc::PatternStatus::BAD_REPEAT:
            return PATTERN_REPEAT_MESSAGE;
        case pc::PatternStatus::BAD_CLASS:
            return PATTERN_CLASS_MESSAGE;
        case pc::PatternStatus::BAD_TEXT:
            return PATTERN_TEXT_MESSAGE;
        case pc::PatternStatus::TOO_LARGE:
            return PATTERN_TOO_COMPLEX_MESSAGE;
        default:
            return PATTERN_NOT_UNDERSTOOD_MESSAGE;
    }
}

// The offset of the line after the top line, or the file's end.
std::uint64_t after_top_line(Viewer& viewer) {
    seek_top_line(viewer);
    read_line(viewer);
    return text_file_position(viewer);
}

}  // namespace

void find_here_command(Viewer& viewer) {
    CommandsState& find = viewer.commands;
    show_message(viewer, FIND_HERE_LABEL);
    // The text is typed into a field of its own, so that Escape leaves the
    // search in force, and N with it.
    std::array<std::uint8_t, FIND_TEXT_SIZE> typed{};
    PromptResult result =
        edit_prompt_with_history(viewer, typed.data(), FIND_HERE_FIELD_LENGTH, FIND_HERE_FIELD_COLUMN);
    if (result.key != console::KEY_ENTER || result.length == 0 || !read_on_to_end(viewer)) {
        redraw_frame_lines(viewer);
        return;
    }
    const auto kept_text = find.find_text;
    const FindKind kept_kind = find.find_kind;
    std::copy(typed.begin(), typed.end(), find.find_text.begin());
    const pc::PatternStatus status = choose_find_kind(viewer, true);
    if (status != pc::PatternStatus::READY) {
        // The view and the search in force stay as they were.
        find.find_text = kept_text;
        find.find_kind = kept_kind;
        show_message(viewer, pattern_message(status));
        console::read_key(viewer.machine);
        redraw_frame_lines(viewer);
        return;
    }
    find.find_from_here = 1;
    find.find_no_highlight = 0;
    find.find_highlight = 0;
    find.find_marks = 0;
    find.find_history.clear();
    redraw_frame_lines(viewer);
    const std::uint64_t start = after_top_line(viewer);
    seek_text_file(viewer, start);
    find.find_position = start;
    run_find_search(viewer, viewer.settings.find_row);
}

void clear_marks_command(Viewer& viewer) {
    // F's highlight is F's own, and stays.
    CommandsState& find = viewer.commands;
    find.find_marks = 0;
    if (find.find_from_here == 1) {
        find.find_highlight = 0;
    }
    redraw_page(viewer);
}

}  // namespace viewer
