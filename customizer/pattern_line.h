#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "customizer/line_text.h"
#include "customizer/step_result.h"
#include "settings/pattern_record.h"

// Compiling one string pattern line into the bytes of one pattern record
// (layout in settings/pattern_record.h).
namespace customizer {

// The flag letters' bits, in the order the eight letters stand in a line.
inline constexpr std::array<std::uint8_t, 8> FLAG_BITS = {
    settings::PF_SKIP_BLANKS,     settings::PF_ANCHORED, settings::PF_WHOLE_LINE,     settings::PF_GRAPHICS,
    settings::PF_FOREGROUND_ONLY, settings::PF_HIDE,     settings::PF_CASE_SENSITIVE, settings::PF_CONTINUE};

// Code letters outside quotes: S D L A G N write a class code and a count;
// C writes its number as a literal character code.
inline constexpr char CLASS_LETTERS[] = "SDLAGN";
inline constexpr std::array<std::uint8_t, 6> CLASS_CODES = {
    settings::CODE_ANY,   settings::CODE_DIGITS,   settings::CODE_LETTERS,
    settings::CODE_ALNUM, settings::CODE_GRAPHICS, settings::CODE_NON_BLANK};

// What lasts from one pattern line to the next of a run.
struct PatternCompilerState {
    bool partial_seen = false;  // a pattern without the whole-line flag came
};

struct CompiledPattern {
    StepResult result;
    std::array<std::uint8_t, settings::MAX_RECORD_LENGTH> bytes{};
    std::size_t length = 0;  // record_length, 8 to 37 on success
};

CompiledPattern compile_pattern_line(const LineText& line, PatternCompilerState& state);

}  // namespace customizer
