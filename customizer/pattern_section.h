#pragma once

#include "customizer/customization_state.h"
#include "customizer/step_result.h"

namespace customizer {

// The pattern section: the count line (#P), then that many pattern lines
// ( P), compiled back to back into the template's pattern list, with
// pattern_count and pattern_bytes set.
StepResult compile_patterns(CustomizationState& state);

}  // namespace customizer
