// The line matcher: runs one line through the pattern list and gives every
// stretch of it an attribute. The row renderer draws from its result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "settings/pattern_record.h"

namespace viewer {

// One stretch of a line in one attribute, ending one past its last character.
struct ColourRun {
    std::uint16_t end = 0;
    std::uint8_t attr = 0;

    bool operator==(const ColourRun&) const = default;
};

inline constexpr std::size_t RUN_LIST_CAPACITY = 23;
// Matching of a line stops once its run list holds this many runs.
inline constexpr std::size_t RUN_LIST_FULL = 22;

// Runs in ascending order of end: the first begins at 0, each further one at
// the end of the one before, the last ends at the line length.
struct RunList {
    std::array<ColourRun, RUN_LIST_CAPACITY> runs{};
    std::uint8_t count = 0;
};

struct RowColouring {
    RunList runs;
    std::uint8_t row_attr = 0;       // the whole screen row is cleared in it
    bool has_graphics_attr = false;  // graphic characters take graphics_attr
    std::uint8_t graphics_attr = 0;
};

// One sound record of the list, its header decoded; its codes lie at
// codes_at in the prepared copy of the list's bytes (checked: every class
// code has a count that is not 0).
struct PreparedRecord {
    std::uint16_t codes_at = 0;
    std::uint8_t code_length = 0;
    std::uint8_t first_lines = 0;
    std::uint8_t flags = 0;
    std::uint8_t first_column = 0;
    std::uint8_t window_width = 0;
    std::uint8_t min_remaining = 0;
    std::uint8_t colour = 0;
    std::uint8_t kept_runs = 0;  // class codes that keep their run (large counts)
};

// Records checked and decoded ahead, and the bytes of the list kept with
// them; a list the compiler wrote (at most 30 records of at most 37 bytes)
// fits whole.
inline constexpr std::size_t PREPARED_RECORD_CAPACITY = 32;
inline constexpr std::size_t PREPARED_BYTE_CAPACITY = PREPARED_RECORD_CAPACITY * settings::MAX_RECORD_LENGTH;

// The pattern list checked and decoded once, when the program file is
// loaded, instead of for every line drawn; fixed storage, a copy of the records it holds. Record k owns
// bit k of the two character tables, which say at which characters a match
// of it can begin: first[c] has the bit when its first code accepts c,
// second[c] when its second code accepts c as the next character (c = 0:
// the end of the text). Sound records beyond the prepared ones (only a
// hand-edited list has them) are read from the list itself, rest, as stored
// (so the list must outlive the prepared form).
struct PreparedPatterns {
    settings::PatternList source;
    std::array<std::uint8_t, PREPARED_BYTE_CAPACITY> bytes{};
    std::uint16_t byte_count = 0;
    std::array<PreparedRecord, PREPARED_RECORD_CAPACITY> records{};
    std::uint8_t count = 0;
    settings::PatternList rest;
    std::array<std::uint32_t, 256> first{};
    std::array<std::uint32_t, 256> second{};
};

// Checks and decodes patterns into prepared, in list order up to the first
// malformed record (which, like everything after it, is never used).
void prepare_patterns(const settings::PatternList& patterns, PreparedPatterns& prepared);

// True when prepared was made from this very list (the same place, length
// and count, and the bytes it holds a copy of unchanged).
bool prepared_from(const PreparedPatterns& prepared, const settings::PatternList& patterns);

// Colours one line. line holds line_length characters; the text that can be
// matched ends at its first NUL byte (or at line_length), while the run list
// always spans all of line_length. The matcher never reads line[line_length]
// or beyond, nor outside the pattern list, and takes no storage.
RowColouring match_line(const PreparedPatterns& patterns, const std::uint8_t* line, std::uint16_t line_length,
                        std::uint32_t line_number, std::uint8_t text_attr);

// The same for a list that has not been prepared: prepares it on the stack
// first, which costs more than the matching of a line.
RowColouring match_line(const settings::PatternList& patterns, const std::uint8_t* line,
                        std::uint16_t line_length, std::uint32_t line_number, std::uint8_t text_attr);

}  // namespace viewer
