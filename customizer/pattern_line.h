#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "customizer/line_text.h"
#include "customizer/step_result.h"

// Compiling one string pattern line into the bytes of one pattern record:
//
//   +0 record_length  +1 first_lines  +2 flags  +3 first_column
//   +4 window_width   +5 min_remaining  +6 colour  +7 codes (1 to 30 bytes)
namespace customizer {

inline constexpr std::size_t RECORD_HEADER_BYTES = 7;
inline constexpr std::size_t MAX_CODE_BYTES = 30;
inline constexpr std::size_t MAX_RECORD_BYTES = RECORD_HEADER_BYTES + MAX_CODE_BYTES;

// The flag letters' bits, in the order the eight letters stand in a line:
// skip blanks, anchored, whole line, graphics, foreground only, hide, case
// sensitive, continue.
inline constexpr std::array<std::uint8_t, 8> FLAG_BITS = {0x01, 0x20, 0x04, 0x40,
                                                          0x08, 0x02, 0x10, 0x80};
inline constexpr std::uint8_t WHOLE_LINE_BIT = 0x04;

// Code letters outside quotes: S D L A G N write a class code and a count;
// C writes its number as a literal character code.
inline constexpr char CLASS_LETTERS[] = "SDLAGN";
inline constexpr std::array<std::uint8_t, 6> CLASS_CODES = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF8};
inline constexpr std::uint8_t FIRST_CLASS_CODE = 0xF0;

// What lasts from one pattern line to the next of a run.
struct PatternCompilerState {
  bool partial_seen = false;  // a pattern without the whole-line flag came
};

struct CompiledPattern {
  StepResult result;
  std::array<std::uint8_t, MAX_RECORD_BYTES> bytes{};
  std::size_t length = 0;  // record_length, 8 to 37 on success
};

CompiledPattern compile_pattern_line(const LineText& line, PatternCompilerState& state);

}  // namespace customizer
