// The program's command line and path, handed to the Machine.
#pragma once

#include "pc/model/pc_model.h"

#include <string>

namespace host {

// The real path of the running executable (/proc/self/exe resolved), or of
// `argv0` when that cannot be read; "" when neither is found.
std::string program_path(const char* argv0);

// What the arguments after the first are to the program. The first is always
// a file name and stays the bytes the shell gave, since it is opened on Linux.
enum class LaterArguments {
    FileNames,   // opened on Linux too: kept as they are
    Keystrokes,  // text to be typed: UTF-8 becomes code page 437
};

// Gives the Machine its PSP command tail from argv (the program name left
// out, each argument kept whole with its boundaries) and its environment
// block with the program's path. No environment strings are copied: the
// system reads the environment only to find its own program file.
void set_command_line(pc::PcModel& machine, int argc, const char* const* argv,
                      LaterArguments later = LaterArguments::FileNames);

// `text` in code page 437 when it is valid UTF-8 and every character in it
// has a CP437 byte, as a key typed on the terminal would give; otherwise the
// bytes unchanged, so text already in CP437 (or in no known form) still
// reaches the program.
std::string utf8_to_cp437(const std::string& text);

}  // namespace host
