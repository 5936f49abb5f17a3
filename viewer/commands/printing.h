// Printing one line of the text file.
#pragma once

namespace viewer {

struct Viewer;

enum class PrintResult { PRINTED, END_OF_FILE, WRITE_FAILED };

// Reads the next line of the text file and writes it to the printer with
// CR LF behind it.
PrintResult print_line(Viewer& viewer);

}  // namespace viewer
