// State of the viewer's commands: find, find-line, bookmarks, tabs, printing
// and screen rows. It is part of the Viewer record (viewer_state.h); the
// row drawing reads find_highlight, find_hit_line and tabs_expanded.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "viewer/core/view_position.h"

namespace viewer {

// The find history keeps its 1,024 newest hits.
constexpr unsigned FIND_HISTORY_LIMIT = 1024;
constexpr unsigned FIND_TEXT_SIZE = 80;

// How find_text is searched for: as a text, a to z folded (F, Alt+F, N, L,
// and the search from here for a text without capitals), or through the
// find pattern the host holds (pc/host_services.h): the search from here
// for a pattern or a text with capitals, and F for a text beyond ASCII in a
// UTF-8 view, whose letters fold as Unicode folds them.
enum class FindKind : std::uint8_t { FOLDED_TEXT, PATTERN };

struct CommandsState {
    // Find.
    std::array<std::uint8_t, FIND_TEXT_SIZE> find_text{};  // zero-ended
    std::uint32_t find_length = 0;
    FindKind find_kind = FindKind::FOLDED_TEXT;
    // The search was started from here (/): N steps on past the hit's own
    // length, and every match on the screen is marked while find_marks is 1.
    std::uint8_t find_from_here = 0;
    std::uint8_t find_marks = 0;
    std::uint32_t hit_length = 0;  // of the last hit found
    std::uint64_t find_position = 0;
    std::uint8_t find_no_highlight = 0;
    std::uint8_t find_highlight = 0;  // the line find_hit_line is drawn in find_attr
    LineNumber find_hit_line = 0;
    std::deque<std::uint64_t> find_history;  // newest last, at most FIND_HISTORY_LIMIT

    // Bookmark and the return mark of L; whether a bookmark exists is told
    // by the legend's bookmark indicator.
    ViewPosition bookmark;
    ViewPosition return_mark;
    std::uint8_t return_mark_set = 0;

    // A number typed before g, G or % (pager_keys.h).
    std::uint64_t typed_number = 0;
    bool number_typed = false;

    // Tabs: expanded at start-up.
    std::uint8_t tabs_expanded = 1;
};

}  // namespace viewer
