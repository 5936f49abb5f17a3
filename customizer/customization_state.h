#pragma once

#include <array>
#include <cstdint>

#include "customizer/customization_reader.h"
#include "customizer/pattern_line.h"
#include "settings/pattern_record.h"
#include "settings/settings_block.h"

namespace customizer {

// What the settings steps fill: the settings template and the compiled
// pattern list, read line by line from the customization file.
struct CustomizationState {
    CustomizationState(pc::Machine& machine, std::uint16_t handle)
        : reader(machine, handle), settings(settings::template_settings()) {}

    CustomizationReader reader;
    settings::SettingsBlock settings;
    std::array<std::uint8_t, settings::MAX_PATTERN_LIST_BYTES> patterns{};
    PatternCompilerState compiler;
};

}  // namespace customizer
