// The CommandTable: the rows of KeyCode and handler that the main loop
// searches from the first row, the DOS viewer's 28 and then the keys this
// one adds; the table is as long as its rows. Letters are lower-cased before
// the search; extended keys are 100h plus their BIOS scan code. F1 to F6 are not in the
// table: the main loop hands them to step_colour first.
#pragma once

#include <cstdint>
#include <span>

namespace viewer {

struct Viewer;

using CommandHandler = void (*)(Viewer&);

struct CommandEntry {
    std::uint16_t key_code;
    CommandHandler handler;
};

extern const std::span<const CommandEntry> COMMAND_TABLE;

// The handler of the first row that holds key_code, or nullptr.
CommandHandler find_command_handler(std::uint16_t key_code);

}  // namespace viewer
