// The texts entered at the find prompts, kept between runs in a file of the
// user's (pc::user_state_file, "history"): one text a line, LF-ended, oldest
// first, at most PROMPT_HISTORY_LIMIT of them. Up and Down at a prompt bring
// them back into the field, newest first, as shells do.
//
// The file is read leniently: a line that no prompt could have entered
// (too long, with control characters) is skipped, and a file larger than
// PROMPT_HISTORY_FILE_LIMIT is not read at all. It is replaced whole, through
// the one routine that replaces files, each time a text is entered, so two
// viewers at once lose no more than the other's newest texts.
#pragma once

#include <cstdint>
#include <vector>

namespace viewer {

struct Viewer;

constexpr std::uint32_t PROMPT_HISTORY_LIMIT = 100;
constexpr std::uint32_t PROMPT_HISTORY_TEXT_LIMIT = 79;
constexpr std::uint32_t PROMPT_HISTORY_FILE_LIMIT = 64 * 1024;
constexpr std::uint32_t PROMPT_HISTORY_FILE_MODE = 0600;

// The texts, oldest first.
struct PromptHistory {
    std::vector<std::vector<std::uint8_t>> texts;
    // While a prompt is open: 0 is the text being typed, k the k-th newest.
    std::uint32_t recalled = 0;
    std::vector<std::uint8_t> typed;  // what the field held before the first Up
};

// The sound texts of a history file's bytes, oldest first, the newest
// PROMPT_HISTORY_LIMIT of them.
PromptHistory parse_prompt_history(const std::uint8_t* bytes, std::uint32_t count);

// The history of this user, empty when there is none or it cannot be read.
PromptHistory load_prompt_history(Viewer& viewer);

// edit_prompt on the message line, field as wide as max_length, with this
// user's history; a text entered with Enter is remembered.
struct PromptResult;
PromptResult edit_prompt_with_history(Viewer& viewer, std::uint8_t* buffer, std::uint8_t max_length,
                                      unsigned column);

// Adds the text as the newest (an equal older one goes) and writes the file.
void remember_prompt_text(Viewer& viewer, const std::uint8_t* text, std::uint32_t length);

}  // namespace viewer
