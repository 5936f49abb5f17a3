// Reading the text file by lines, and the page index that lets any page be
// shown without reading from the start.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

struct Line {
    bool end_of_file = true;
    const std::uint8_t* text = nullptr;  // zero-ended; valid until the next read
    std::uint32_t length = 0;            // characters, line end not included
    std::uint32_t consumed = 0;          // bytes the read took from the file
};

// The next line of the open text file.
Line read_line(Viewer& viewer);

// Reads the whole file from its start and makes page_index, total_lines and
// last_page anew from it, whatever they held. Leaves the
// reader at the end of the file.
void build_page_index(Viewer& viewer);

// Indexes what was added to the file since the index was made (input that
// is still arriving); the reader is left to be placed again. True when the
// file holds more lines than before.
bool extend_page_index(Viewer& viewer);

// Puts the reader so that the next read_line returns line top_line.
void seek_top_line(Viewer& viewer);

// The greatest page whose first line starts at or before offset.
std::uint32_t page_of_offset(const Viewer& viewer, std::uint64_t offset);

// Empties the index and the view, ready for build_page_index again (the row
// count changed); the build itself reads the file from its start.
void reset_page_index(Viewer& viewer);

}  // namespace viewer
