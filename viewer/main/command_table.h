// The CommandTable: the 28 rows of KeyCode and handler that the main loop
// searches from the first row. Letters are lower-cased before the search;
// extended keys are 100h plus their BIOS scan code. F1 to F6 are not in the
// table: the main loop hands them to step_colour first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace viewer {

struct Viewer;

using CommandHandler = void (*)(Viewer&);

struct CommandEntry {
    std::uint16_t key_code;
    CommandHandler handler;
};

constexpr std::size_t COMMAND_COUNT = 36;

extern const std::array<CommandEntry, COMMAND_COUNT> COMMAND_TABLE;

// The handler of the first row that holds key_code, or nullptr.
CommandHandler find_command_handler(std::uint16_t key_code);

}  // namespace viewer
