#pragma once

#include "customizer/customization_state.h"
#include "customizer/step_result.h"

// The eight settings lines at the head of a customization file, one step
// each, in file order. Every step reads its own line and fills its fields
// of the settings template.
namespace customizer {

StepResult hueing_state_line(CustomizationState& state);
StepResult default_colours_line(CustomizationState& state);
StepResult colour_changing_line(CustomizationState& state);
StepResult video_mode_line(CustomizationState& state);
StepResult find_rows_line(CustomizationState& state);
StepResult tab_size_line(CustomizationState& state);
StepResult start_column_line(CustomizationState& state);
StepResult default_file_line(CustomizationState& state);

// Every line step in file order, then the pattern section; stops at the
// first that fails.
StepResult read_customization(CustomizationState& state);

}  // namespace customizer
