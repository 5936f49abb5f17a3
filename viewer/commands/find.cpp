// F, Alt+F, N and P: find a text anywhere in the file, step on to the next
// hit, and walk back through the hits found so far.
#include "viewer/drawing/redraw.h"
#include "viewer/commands/find.h"

#include <algorithm>

#include "console/keyboard.h"
#include "console/pattern_text.h"
#include "console/text.h"
#include "pc/host_services.h"
#include "settings/settings_block.h"
#include "viewer/commands/arriving_input.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/prompt_editor.h"
#include "viewer/commands/prompt_history.h"
#include "viewer/commands/text_file.h"
#include "viewer/commands/navigation.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/messages.h"

namespace viewer {

namespace {

constexpr unsigned FIND_FIELD_COLUMN = 34;
constexpr std::uint8_t FIND_FIELD_LENGTH = 30;

// Trailing blanks are never searched for; leading blanks are. The prompt
// fills at most 30 bytes and L at most 79, so the last byte is always the
// end; it is written anyway so that the trim can never run past the text.
std::uint32_t trim_find_text(Viewer& viewer) {
    auto& text = viewer.commands.find_text;
    text.back() = 0;
    return console::clear_if_blank(text.data());
}

// Walks the lines of top_page until the one that holds find_position; the
// page index says where the page starts, each read says how long a line is.
void walk_to_hit_line(Viewer& viewer) {
    std::uint64_t line_end = page_start(viewer, viewer.view.top_page);
    while (true) {
        Line line = read_line(viewer);
        if (line.end_of_file) {
            return;
        }
        line_end += line.consumed;
        if (viewer.commands.find_position < line_end ||
            viewer.view.top_line_in_page + 1 >= viewer.rows_per_page) {
            return;
        }
        ++viewer.view.top_line_in_page;
    }
}

void find_from_top(Viewer& viewer, std::uint8_t no_highlight) {
    CommandsState& find = viewer.commands;
    find.find_no_highlight = no_highlight;
    find.find_highlight = 0;
    find.find_marks = 0;
    show_message(viewer, FIND_LABEL);
    clear_find_text(viewer);
    PromptResult result =
        edit_prompt_with_history(viewer, find.find_text.data(), FIND_FIELD_LENGTH, FIND_FIELD_COLUMN);
    // The whole input is searched: it is read to its end first, and a key
    // that stops the reading gives the search up like Escape.
    if (result.key != console::KEY_ENTER || !read_on_to_end(viewer)) {
        // What was typed is dropped, so a following N finds nothing to search.
        clear_find_text(viewer);
        redraw_frame_lines(viewer);
        return;
    }
    find.find_from_here = 0;
    choose_find_kind(viewer, false);
    find.find_history.clear();
    redraw_frame_lines(viewer);
    rewind_text_file(viewer);
    run_find_search(viewer, viewer.settings.find_row);
}

// When the file's size is looked at again: a new search looks first, so that
// the index reaches every hit it can find; N looks only once its search has
// gone past the indexed bytes, so stepping through hits costs no look at the
// file per hit.
enum class SizeCheck { FIRST, PAST_THE_INDEX };

void search_and_show(Viewer& viewer, unsigned row, SizeCheck check) {
    CommandsState& find = viewer.commands;
    std::uint32_t length = trim_find_text(viewer);
    if (length == 0) {
        return;
    }
    find.find_length = length;
    // The file may have grown. The search starts where the file stood.
    std::uint64_t from = text_file_position(viewer);
    if (check == SizeCheck::FIRST) {
        extend_page_index(viewer);
        seek_text_file(viewer, from);
    }
    SearchResult result = find.find_kind == FindKind::PATTERN
                              ? search_text_file_by_pattern(viewer)
                              : search_text_file(viewer, find.find_text.data());
    if (result.stopped) {
        // The view stays; N goes on from where it stood before.
        find.find_position = from;
        show_message(viewer, FIND_STOPPED_MESSAGE);
        console::read_key(viewer.machine);
        redraw_frame_lines(viewer);
        return;
    }
    if (check == SizeCheck::PAST_THE_INDEX &&
        (!result.found || find.find_position + result.distance + result.length > viewer.indexed_length)) {
        extend_page_index(viewer);
    }
    if (!result.found) {
        report_not_found(viewer);
        return;
    }
    if (find.find_no_highlight == 0) {
        find.find_highlight = 1;
    }
    find.find_marks = find.find_from_here;
    find.hit_length = result.length;
    find.find_position += result.distance;
    push_find_hit(viewer, find.find_position);
    show_find_hit(viewer, row);
}

}  // namespace

void clear_find_text(Viewer& viewer) { viewer.commands.find_text.fill(0); }

pc::PatternStatus choose_find_kind(Viewer& viewer, bool from_here) {
    CommandsState& find = viewer.commands;
    const std::uint8_t* text = find.find_text.data();
    const std::uint32_t length = trim_find_text(viewer);
    const bool utf8 = viewer.text_utf8;
    pc::PatternOptions options;
    options.utf8 = utf8;
    options.fold_case = !from_here || !console::has_capital_letter(text, length, utf8);
    options.literal = !from_here || !console::has_pattern_characters(text, length);
    // The fast text search folds a to z, as F always has; letters beyond
    // ASCII fold only in a UTF-8 view, through the host's engine.
    find.find_kind = FindKind::FOLDED_TEXT;
    const bool text_folds_alike = !utf8 || console::is_ascii(text, length);
    if (length == 0 || (options.literal && options.fold_case && text_folds_alike)) {
        return pc::PatternStatus::READY;
    }
    const pc::PatternStatus status = pc::set_find_pattern(viewer.machine, text, length, options);
    if (status == pc::PatternStatus::READY) {
        find.find_kind = FindKind::PATTERN;
    } else if (options.literal && status == pc::PatternStatus::NOT_AVAILABLE) {
        // A host without patterns still finds the text, letters a to z folded.
        return pc::PatternStatus::READY;
    }
    return status;
}

void rewind_text_file(Viewer& viewer) {
    seek_text_file(viewer, 0);
    viewer.commands.find_position = 0;
}

void push_find_hit(Viewer& viewer, std::uint64_t offset) {
    auto& history = viewer.commands.find_history;
    if (history.size() >= FIND_HISTORY_LIMIT) {
        history.pop_front();
    }
    history.push_back(offset);
}

void report_not_found(Viewer& viewer) {
    show_message(viewer, NOT_FOUND_MESSAGE);
    console::read_key(viewer.machine);
    redraw_frame_lines(viewer);
}

void run_find_search(Viewer& viewer, unsigned row) { search_and_show(viewer, row, SizeCheck::FIRST); }

void show_find_hit(Viewer& viewer, unsigned row) {
    ViewPosition& view = viewer.view;
    // A row setting beyond the text window would leave the hit off screen.
    row = std::min(row, viewer.rows_per_page - 1);
    view.top_page = page_of_offset(viewer, viewer.commands.find_position);
    view.top_line_in_page = 0;
    recompute_top_line(viewer);
    seek_top_line(viewer);
    walk_to_hit_line(viewer);
    viewer.commands.find_hit_line = view.top_line + view.top_line_in_page;
    if (view.top_line_in_page >= row) {
        view.top_line_in_page -= row;
    } else if (view.top_page == 0) {
        view.top_line_in_page = 0;
    } else {
        --view.top_page;
        view.top_line_in_page += viewer.rows_per_page - row;
    }
    recompute_top_line(viewer);
    redraw_page(viewer);
    redraw_frame_lines(viewer);
}

void find_command(Viewer& viewer) { find_from_top(viewer, 0); }

void find_plain_command(Viewer& viewer) { find_from_top(viewer, 1); }

void find_next_command(Viewer& viewer) {
    CommandsState& find = viewer.commands;
    if (find.find_length == 0 || !read_on_to_end(viewer)) {
        return;
    }
    // From here, N goes on past the hit, which may be longer or shorter than
    // the text, and at least one byte on past an empty one.
    find.find_position +=
        find.find_from_here ? std::max<std::uint32_t>(find.hit_length, 1) : find.find_length;
    seek_text_file(viewer, find.find_position);
    search_and_show(viewer, viewer.settings.find_row, SizeCheck::PAST_THE_INDEX);
}

void find_prev_command(Viewer& viewer) {
    CommandsState& find = viewer.commands;
    if (find.find_history.size() <= 1) {
        report_not_found(viewer);
        return;
    }
    find.find_history.pop_back();
    find.find_position = find.find_history.back();
    seek_text_file(viewer, find.find_position);
    show_find_hit(viewer, viewer.settings.find_row);
}

}  // namespace viewer
