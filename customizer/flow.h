#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace customizer {

inline constexpr std::uint8_t EXIT_SUCCESS_CODE = 0;
inline constexpr std::uint8_t EXIT_FAILURE_CODE = 1;

// One whole customizer run on the machine's command line: the title, the
// three names, the questions, the settings steps and the new viewer. Ends
// the machine's program (DOS function 4Ch) and returns the exit code: 0 when
// the new viewer has been written, 1 otherwise.
std::uint8_t run_customizer(pc::Machine& machine);

}  // namespace customizer
