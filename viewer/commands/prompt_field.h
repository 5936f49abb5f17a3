// The state of the one-line input field of the message line, and what each
// key does to it. edit_prompt (prompt_editor.h) draws the field and feeds it
// keys; everything here works on the caller's buffer alone, so it can be held
// against the key table key by key.
//
// Positions are 1-based as the field's users think of them: position p is
// buffer[p - 1]; the terminator lies at buffer[max_length].
#pragma once

#include <cstdint>

#include "console/keyboard.h"

namespace viewer {

struct PromptField {
    std::uint8_t* buffer = nullptr;  // max_length positions and a terminator
    std::uint8_t max_length = 0;
    std::uint8_t field_width = 0;
    bool digits_only = false;
    std::uint8_t cursor = 1;
    std::uint8_t first_visible = 1;
    std::uint8_t last_visible = 1;
    std::uint8_t text_length = 0;
};

enum class PromptStep {
    KEEP_OPEN,  // redraw and wait for the next key
    CLOSE,      // Enter or Escape closed the field
};

// Opens the field over the initial text at the front of the buffer (ended by
// a zero byte) and pads the buffer with blanks to max_length. The terminator
// is written here too, so a buffer that held a longer text before cannot let
// the field run past its own end.
PromptField open_prompt_field(std::uint8_t* buffer, std::uint8_t max_length, std::uint8_t field_width,
                              bool digits_only);

// Acts on one key; insert_on is the keyboard's Insert state read after it.
PromptStep apply_prompt_key(PromptField& field, std::uint16_t key, bool insert_on);

// Fills the positions after the text with blanks, as the field always keeps
// them while it is open.
void pad_prompt_field(PromptField& field);

// Ends the text after its last non-blank character and returns its length;
// leading blanks stay part of it.
std::uint8_t close_prompt_field(PromptField& field);

}  // namespace viewer
