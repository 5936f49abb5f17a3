// The program's command line and path, handed to the Machine.
#pragma once

#include "pc/machine.h"

#include <string>

namespace host {

// The real path of the running executable (/proc/self/exe resolved), or of
// `argv0` when that cannot be read; "" when neither is found.
std::string program_path(const char* argv0);

// Gives the Machine its PSP command tail from argv (the program name left
// out, each argument kept whole with its boundaries) and its environment
// block with the program's path. No environment strings are copied: the
// system reads the environment only to find its own program file.
void set_command_line(pc::Machine& machine, int argc, const char* const* argv);

}  // namespace host
