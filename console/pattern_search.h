#pragma once
// Search of a file for the find pattern (pc/host_services.h) from a place in
// it, line by line: the file is handed to the pattern in blocks of whole
// lines, so a line is matched whole however long it is (up to the 64 KB of a
// read window at the file's end, and the size of a view elsewhere; a longer
// line is matched in pieces of that size), and a match never reaches into
// the next line.

#include "console/file_search.h"
#include "pc/machine.h"

#include <cstdint>

namespace console {

struct PatternSearchResult {
    bool found = false;
    uint64_t distance = 0;  // from the search's start to the match
    uint32_t length = 0;    // of the match, 0 for an empty one
    bool stopped = false;   // the user stopped it (Escape or Ctrl-C)
};

// The first match that begins at DOS's current position or after it. The
// line that holds the position counts from its start: ^ matches only there.
// Not found also when the window cannot be allocated or a read fails.
// Moves DOS's file position. A watcher is shown the bytes from the
// position on as they are searched.
PatternSearchResult search_pattern(pc::Machine& machine, uint16_t handle, SearchStop stop = SearchStop::NEVER,
                                   SearchWatcher* watcher = nullptr);

}  // namespace console
