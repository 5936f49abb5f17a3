// The program's command line and path, handed to the Machine.
#pragma once

#include "pc/model/pc_model.h"

#include <string>

namespace host {

// The real path of the running executable: /proc/self/exe resolved, or
// without /proc the name the kernel was asked to run (AT_EXECFN) made
// absolute; "" when neither is known. Never argv[0], which a bare name would
// resolve against whatever folder is current.
std::string program_path();
// The same from the link exe_link (for /proc/self/exe) and exec_name (for
// AT_EXECFN, may be null).
std::string program_path_from(const char* exe_link, const char* exec_name);

// What the arguments after the first are to the program. The first is always
// a file name and stays the bytes the shell gave, since it is opened on Linux.
enum class LaterArguments {
    FileNames,       // opened on Linux too: kept as they are
    Keystrokes,      // text to be typed: UTF-8 becomes code page 437
    Utf8Keystrokes,  // text to be typed into a UTF-8 text: its bytes as given
};

// Gives the Machine its PSP command tail from argv (the program name left
// out, each argument kept whole with its boundaries) and its environment
// block with the program's path. Of the environment strings only
// TINTARY_COLOR is copied (it answers the viewer's colour question).
void set_command_line(pc::PcModel& machine, int argc, const char* const* argv,
                      LaterArguments later = LaterArguments::FileNames);

// Text to be typed, in code page 437 when it can be.
struct Cp437Text {
    std::string bytes;
    // The text was valid UTF-8 with a character that has no CP437 byte, so
    // bytes is the text unchanged.
    bool lacks_characters = false;
};

// `text` in code page 437 when it is valid UTF-8 and every character in it
// has a CP437 byte, as a key typed on the terminal would give; otherwise the
// bytes unchanged, so text already in CP437 (or in no known form) still
// reaches the program.
Cp437Text to_cp437(const std::string& text);
inline std::string utf8_to_cp437(const std::string& text) { return to_cp437(text).bytes; }

}  // namespace host
