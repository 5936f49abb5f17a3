// The help page: a fixed table of texts at screen positions, drawn in table
// order, with two horizontal rules behind them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace viewer {

struct HelpEntry {
    std::uint8_t column;
    std::uint8_t row;
    const char* text;  // zero-ended, PC character set
};

// The page is as long as its entries. The last four entries are the colour-key legend, left out while the
// colour keys are refused (hues on and colour changing disabled).
constexpr std::size_t HELP_COLOUR_ENTRIES = 4;

extern const std::span<const HelpEntry> HELP_PAGE;

// Rows 0 and 1 and rows 22 on are frame rows, drawn in message_attr on a
// row first filled with blanks; the others lie in the text area.
constexpr bool is_help_frame_row(std::uint8_t row) { return row <= 1 || row >= 22; }

// The rules: 73 horizontal lines from column 3 of rows 4 and 15, each cut in
// two by the three-blank entries at column 54.
constexpr std::uint8_t HELP_RULE_CHARACTER = 196;
constexpr std::uint8_t HELP_RULE_COLUMN = 3;
constexpr std::uint8_t HELP_RULE_LENGTH = 73;
constexpr std::array<std::uint8_t, 2> HELP_RULE_ROWS = {4, 15};

}  // namespace viewer
