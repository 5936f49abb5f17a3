#pragma once
// The one mapped view of a file the process holds at a time: bytes of the
// file read where the kernel keeps them, with no copy. A file can get
// shorter while it is mapped; a page of the view that has left the file
// would end the process with SIGBUS, so it reads as zeros instead and the
// view is marked spoilt, for the reader to read those bytes again.

#include <cstdint>

namespace host {

// Maps count bytes of the open file fd from offset, in place of the view
// before it; owner is the file it belongs to. Null when the file cannot be
// mapped.
const std::uint8_t* map_view(const void* owner, int fd, std::uint64_t offset, std::uint32_t count);

// Drops owner's view, if the one view is its own (its file is closing).
void drop_view(const void* owner);

// Whether every page of the view still held the file's bytes when read.
bool view_whole();

}  // namespace host
