/*
 * Finds the running program's path and hands the machine its arguments and that path, with an
 * empty list of environment strings.
 */
#include "host/command_line.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace host {

std::string program_path(const char* argv0) {
    char buffer[PATH_MAX + 1];
    // readlink writes no closing zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
    if (argv0 != nullptr) {
        char* resolved = realpath(argv0, nullptr);
        if (resolved != nullptr) {
            std::string path(resolved);
            // realpath allocated this buffer; path already holds a copy.
            std::free(resolved);
            return path;
        }
    }
    return "";
}

void set_command_line(pc::Machine& machine, int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    machine.set_command_line(arguments);
    machine.set_environment({}, program_path(argc > 0 ? argv[0] : nullptr));
}

}  // namespace host
