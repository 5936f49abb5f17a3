// Printing one line of the text file.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

enum class PrintResult { PRINTED, END_OF_FILE, WRITE_FAILED };

// Reads the next line of the text file and writes it to the printer with
// CR LF behind it. room is how many bytes of the file are still to be
// printed: the line is cut to it, and its bytes are taken from it.
PrintResult print_line(Viewer& viewer, std::uint64_t& room);

}  // namespace viewer
