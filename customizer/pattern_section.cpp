/*
 * Compiles the counted pattern lines and packs their records end to end in state.patterns. Records
 * vary in length, so used serves as the next free offset and, after the last line, as the total.
 */
#include "customizer/pattern_section.h"

#include <cstring>

#include "customizer/messages.h"

namespace customizer {

StepResult compile_patterns(CustomizationState& state) {
    state.reader.set_echo_label("#P");
    const BoundedInteger count =
        state.reader.read_bounded_integer(settings::MAX_PATTERN_COUNT, PATTERN_COUNT_RANGE);
    if (!count.result.ok)
        return count.result;
    state.settings.pattern_count = count.value;

    std::size_t used = 0;
    for (std::uint16_t i = 0; i < count.value; ++i) {
        state.reader.set_echo_label(" P");
        const StepResult read = state.reader.read_setting_line();
        // An empty line counts as a missing pattern.
        if (!read.ok || state.reader.line().length() == 0)
            return StepResult::failure(PATTERNS_MISSING);
        // state.compiler carries over from line to line, which lets the whole-line order rule take
        // earlier patterns into account.
        const CompiledPattern compiled = compile_pattern_line(state.reader.line(), state.compiler);
        if (!compiled.result.ok)
            return compiled.result;
        // Thirty records of at most 37 bytes always fit the list.
        std::memcpy(state.patterns.data() + used, compiled.bytes.data(), compiled.length);
        used += compiled.length;
    }
    state.settings.pattern_bytes = static_cast<std::uint16_t>(used);
    return StepResult::success();
}

}  // namespace customizer
