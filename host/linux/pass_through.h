// Where the viewer shows no screen of its own: standard output that is no
// terminal gets the input as it is (`tintary f | grep x`), and with -F a
// text that fits on the first screen is printed on the terminal as it
// stands, below the shell's prompt.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Whether standard input is a terminal (standard output: terminal.h).
bool stdin_is_terminal();

// Copies the file at path (as given; found as the drive finds it) to
// standard output, a compressed file decoded when decompress is asked. On
// failure one line on standard error says why, as `tintary: name: reason`.
// Gives the exit code.
int copy_file_to_output(const std::string& name, bool decompress);
// Copies the descriptor to its end to standard output, after `first`
// (bytes read from it already). Gives the exit code.
int copy_input_to_output(int descriptor, const std::string& first = {});

// The start of an input, read to learn whether it fits on one screen.
struct FirstScreen {
    std::string bytes;  // what was read
    bool fits = false;  // the input ended within the screen's lines and columns
};
// Reads the file at path, or the descriptor, until it ends or no longer
// fits in rows - 1 lines of columns each (tabs to every 8th column, SGR
// escapes taking none).
FirstScreen read_first_screen_of_file(const std::string& name, int rows, int columns, bool decompress);
FirstScreen read_first_screen(int descriptor, int rows, int columns);

// The terminal's rows and columns, 0 when standard output has no size.
struct OutputSize {
    int rows = 0;
    int columns = 0;
};
OutputSize output_size();

// Writes the text to standard output as host/terminal/printed_text.h makes
// it fit to be sent.
bool print_on_terminal(const std::string& text);

}  // namespace host
