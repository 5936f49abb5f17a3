// The page index of a file on disk, read further than the view needs: in
// the background between keys, so that the title's numbers come to count
// the whole file, and at once for End, which shows that it reads and stops
// at a key.
#pragma once

namespace viewer {

struct Viewer;

// Scans the file slice by slice while no key waits (a key waiting stops it
// at once, to go on after that key's command); the title is brought up to
// date once the index is complete.
void index_between_keys(Viewer& viewer);

// Reads a file not yet indexed to its end, with " Reading the file... (any
// key stops)" on the message line. A key typed on the way stops it and is
// used up: false then, and the command is not carried out.
bool index_to_end(Viewer& viewer);

}  // namespace viewer
