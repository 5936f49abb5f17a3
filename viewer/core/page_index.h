// Reading the text file by lines, and the page index that lets any page be
// shown without reading from the start.
//
// The index is built as the view needs it: the first screen of any file
// comes after reading only what it shows, and the rest is scanned in slices
// (between keys, in the main loop) or as a find passes over it. Until the
// scan reaches the end the file had when it began, total_lines and
// last_page count only what is indexed.
#pragma once

#include <cstdint>

#include "viewer/core/view_position.h"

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

// Empties the index and begins it anew at the start of the file, to reach
// the file's length as it is now; nothing is read yet.
void start_page_index(Viewer& viewer);

// Reads the whole file from its start and makes page_index, total_lines,
// last_page and indexed_length (the bytes indexed) anew from it, whatever they
// held. Leaves the reader to be placed again.
void build_page_index(Viewer& viewer);

// Whether the index reaches the end the file had when it was begun.
bool page_index_complete(const Viewer& viewer);

// Scans on until `lines` lines are indexed, or the index is complete.
void index_lines(Viewer& viewer, LineNumber lines);

// Scans on until the page that holds offset is known for certain, or the
// index is complete.
void index_past(Viewer& viewer, std::uint64_t offset);

// Scans one slice of the file, a few milliseconds of reading. Nothing when
// the index is complete.
void index_slice(Viewer& viewer);

// Bytes of the file at offset that someone else has read (the find, as it
// searches): they go into the index too where they continue it, so the
// file is read once.
void index_bytes_read(Viewer& viewer, const std::uint8_t* bytes, std::uint32_t count, std::uint64_t offset);

// The file may have changed. A complete index looks at its size again and,
// when it grew, goes on from the start of its last page (so a last line that
// grew is counted once), to be scanned as the view needs it. A file that
// shrank is indexed anew from its start (as far as the view needs), the view
// kept inside it and the find history emptied; a file whose size reads as 0
// is read to its real end, unless nothing can be read at its start: then it
// was emptied, and is indexed anew as empty. True when the index changed.
// Leaves the reader to be placed again.
bool extend_page_index(Viewer& viewer);

// The offset of page's first line (the last page for a page beyond it).
std::uint64_t page_start(Viewer& viewer, PageNumber page);

// Puts the reader so that the next read_line returns line top_line.
void seek_top_line(Viewer& viewer);

// The greatest page whose first line starts at or before offset (the index
// is scanned on as far as it must for that).
PageNumber page_of_offset(Viewer& viewer, std::uint64_t offset);

// Empties the index and the view, ready for start_page_index again (the row
// count changed).
void reset_page_index(Viewer& viewer);

}  // namespace viewer
