// Reading the text file by lines, and the page index that lets any page be
// shown without reading from the start.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;
struct Look;

struct Line {
    bool end_of_file = true;
    const std::uint8_t* text = nullptr;  // zero-ended; valid until the next read
    std::uint32_t length = 0;            // characters, line end not included
    std::uint32_t consumed = 0;          // bytes the read took from the file
    // The looks of the characters of a line shown with its escapes
    // (visible_line.h), one for each byte of text; null when it has none.
    const Look* looks = nullptr;
};

// The next line of the open text file.
Line read_line(Viewer& viewer);

// The next line as the person sees it: where the text's escapes are shown,
// its visible text (valid until the next such read) with their looks; else
// the line as read_line gives it.
Line read_shown_line(Viewer& viewer);

// Reads the whole file from its start and makes page_index, total_lines,
// last_page and indexed_length (the bytes indexed) anew from it, whatever they
// held. Leaves the reader at the end of the file.
void build_page_index(Viewer& viewer);

// The file may have grown: looks at its size again and takes what was
// appended into the index (the last page is scanned again, so a last line
// that grew is counted once). A file that shrank is indexed anew from its
// start, the view kept inside it and the find history emptied; a file whose
// size reads as 0 is read to its real end. True when the index changed.
// Leaves the reader to be placed again (as after build_page_index).
bool extend_page_index(Viewer& viewer);

// The offset of page's first line (the last page for a page beyond it).
std::uint64_t page_start(Viewer& viewer, std::uint32_t page);

// Puts the reader so that the next read_line returns line top_line.
void seek_top_line(Viewer& viewer);

// The greatest page whose first line starts at or before offset.
std::uint32_t page_of_offset(Viewer& viewer, std::uint64_t offset);

// Empties the index and the view, ready for build_page_index again (the row
// count changed); the build itself reads the file from its start.
void reset_page_index(Viewer& viewer);

}  // namespace viewer
