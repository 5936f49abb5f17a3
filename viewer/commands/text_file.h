// The few services of the buffered reader that the commands call on the open
// text file, in the viewer's own terms.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

struct SearchResult {
    bool found = false;
    std::uint64_t distance = 0;  // from the search's start to the first byte of the hit
    std::uint32_t length = 0;    // of the hit
    bool stopped = false;        // Escape or Ctrl-C stopped it
};

// Moves the text file to offset (from its start); the read buffer is emptied.
void seek_text_file(Viewer& viewer, std::uint64_t offset);

// The offset of the next byte the reader would deliver.
std::uint64_t text_file_position(Viewer& viewer);

// Searches the text file from its current position for the zero-ended text,
// letters a to z folded; Escape or Ctrl-C stops a long one. Leaves the
// reader to be placed again by seek.
SearchResult search_text_file(Viewer& viewer, const std::uint8_t* text);

// Searches the text file from its current position, line by line, for the
// find pattern the host holds; the hit begins there or after it.
SearchResult search_text_file_by_pattern(Viewer& viewer);

}  // namespace viewer
