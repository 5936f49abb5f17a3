// edit_prompt: the one-line input field of the message line. The caller
// writes its label with show_message first; the field opens to its right.
#pragma once

#include <cstdint>

#include "viewer/commands/prompt_field.h"

namespace viewer {

struct Viewer;
struct PromptHistory;

struct PromptResult {
    std::uint16_t key = console::KEY_ESCAPE;  // console::KEY_ENTER or console::KEY_ESCAPE
    std::uint8_t length = 0;                  // of the trimmed text in the buffer
};

// Edits the text at the front of buffer (max_length positions and a
// terminator) in a field of field_width columns at (row, column), in
// message_attr. The cursor is shown while the field is open, in the shape
// of the Insert state at opening, and hidden when it closes. The buffer ends
// up holding the text without trailing blanks, after Escape too. With a
// history, Up and Down (keys the field leaves alone) put its texts in the
// field, newest first, the cursor after them; Down past the newest brings
// back what was typed.
PromptResult edit_prompt(Viewer& viewer, std::uint8_t* buffer, std::uint8_t max_length,
                         std::uint8_t field_width, unsigned row, unsigned column, bool digits_only,
                         PromptHistory* history = nullptr);

}  // namespace viewer
