#pragma once

#include <cstdint>

#include "customizer/customization_state.h"
#include "customizer/step_result.h"
#include "pc/machine.h"

namespace customizer {

// Skeletons longer than this are not taken for viewers.
inline constexpr std::uint64_t MAX_SKELETON_BYTES = 64u * 1024u * 1024u;
// The permission bits of a new viewer: it is a program.
inline constexpr std::uint32_t NEW_VIEWER_MODE = 0755;

// The last step of a run: reads the skeleton, checks it, builds the new
// viewer from it and the filled template, and writes it under output_name.
// The new viewer is written to a temporary file in the output's own folder
// and renamed into place, so a failure never leaves a broken or half-written
// viewer behind, nor harms a file of that name that existed.
StepResult build_new_viewer(pc::Machine& machine, CustomizationState& state, std::uint16_t skeleton,
                            const char* output_name);

// Writes bytes as the file name through a temporary file and a rename;
// false when any part fails, with nothing left behind.
bool replace_output_file(pc::Machine& machine, const char* name, const std::uint8_t* bytes,
                         std::size_t count);

}  // namespace customizer
