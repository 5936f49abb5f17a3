// The find steps that F, Alt+F, N, P and L share.
#pragma once

#include <cstdint>

#include "pc/host_services.h"

namespace viewer {

struct Viewer;

// Searches the text file from its current position for find_text; records
// and shows the hit with its line on text row `row`, or reports
// " Text Not Found!". An empty text (after its trailing blanks are removed)
// searches nothing and shows nothing.
void run_find_search(Viewer& viewer, unsigned row);

// Brings the line holding find_position on screen on text row `row`; when
// the file's start is closer than that, the view starts at the first line
// and the line stands on its own row above.
void show_find_hit(Viewer& viewer, unsigned row);

// " Text Not Found!", acknowledged by one key that does nothing else.
void report_not_found(Viewer& viewer);

// Puts a hit on the find history; the oldest hit gives way once 1,024 are
// kept.
void push_find_hit(Viewer& viewer, std::uint64_t offset);

// Moves the text file to its start and find_position to 0, as F does before
// its search; printing the document and changing the rows do the same.
void rewind_text_file(Viewer& viewer);

// Decides how find_text (its trailing blanks removed) is searched for, and
// gives the host the find pattern where one is needed: by F (from_here
// false) as a text, a to z folded, and in a UTF-8 view letters beyond ASCII
// too; from here as a pattern unless it is a plain text, its letters folded
// unless it holds a capital. Not READY when the pattern cannot be taken;
// find_kind is then FOLDED_TEXT.
pc::PatternStatus choose_find_kind(Viewer& viewer, bool from_here);

// Makes find_text empty: every byte zero, so no older, longer text lingers
// behind the terminator.
void clear_find_text(Viewer& viewer);

}  // namespace viewer
