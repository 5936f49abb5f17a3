/*
 * Keeps a text buffer, a cursor and a window of visible positions in step while keys edit them.
 * Opening measures and pads the text, each key then goes through apply_prompt_key, and closing
 * trims the result. Between keys the cursor stays between 1 and one past the text, but not beyond
 * max_length. The two window edges move by the same amount, so the window keeps its width.
 */
#include "viewer/commands/prompt_field.h"

#include "viewer/core/screen_frame.h"

namespace viewer {

namespace {

constexpr std::uint8_t BLANK = 32;

std::uint8_t& at(PromptField& field, std::uint8_t position) { return field.buffer[position - 1]; }

// The first test lets the cursor reach the blank just after the text, where typing appends; the
// second keeps it off the terminator when the text is full.
void move_right(PromptField& field) {
    if (field.cursor <= field.text_length && field.cursor < field.max_length) {
        ++field.cursor;
        if (field.cursor > field.last_visible) {
            ++field.first_visible;
            ++field.last_visible;
        }
    }
}

void move_left(PromptField& field) {
    if (field.cursor > 1) {
        --field.cursor;
        if (field.cursor < field.first_visible) {
            --field.first_visible;
            --field.last_visible;
        }
    }
}

void move_home(PromptField& field) {
    field.cursor = 1;
    field.first_visible = 1;
    field.last_visible = field.field_width;
}

void move_end(PromptField& field) {
    // In a full field the cursor rests on the last character, as no position follows it. With 20
    // characters, max_length 79 and window 1 to 10, the cursor goes to 21 and the window to 12 to
    // 21.
    field.cursor = field.text_length;
    if (field.text_length < field.max_length) {
        ++field.cursor;
    }
    if (field.cursor > field.last_visible) {
        std::uint8_t shift = static_cast<std::uint8_t>(field.cursor - field.last_visible);
        field.first_visible = static_cast<std::uint8_t>(field.first_visible + shift);
        field.last_visible = field.cursor;
    }
}

void delete_at_cursor(PromptField& field) {
    if (field.cursor > field.text_length) {
        return;
    }
    for (std::uint8_t p = field.cursor; p < field.text_length; ++p) {
        at(field, p) = at(field, static_cast<std::uint8_t>(p + 1));
    }
    // The shift leaves the last character standing twice; blanking the old end keeps the padding
    // whole.
    at(field, field.text_length) = BLANK;
    --field.text_length;
}

void cut_at_cursor(PromptField& field) {
    // The character under the cursor goes too: with the cursor at 1 the text becomes empty.
    field.text_length = static_cast<std::uint8_t>(field.cursor - 1);
    pad_prompt_field(field);
}

void type_character(PromptField& field, std::uint8_t c, bool insert_on) {
    // At the last position there is nothing to shift, so Insert overwrites there.
    if (insert_on && field.cursor < field.max_length) {
        // The character in the last position falls out of a full field.
        for (std::uint8_t p = field.max_length; p > field.cursor; --p) {
            at(field, p) = at(field, static_cast<std::uint8_t>(p - 1));
        }
        if (field.text_length < field.max_length) {
            ++field.text_length;
        }
    }
    // Counts a character appended by overwriting. An insert at the end was counted above: "ab"
    // with the cursor at 3 has length 3 by now, so this does not count it twice.
    if (field.cursor > field.text_length && field.text_length < field.max_length) {
        ++field.text_length;
    }
    at(field, field.cursor) = c;
    move_right(field);
}

}  // namespace

PromptField open_prompt_field(std::uint8_t* buffer, std::uint8_t max_length, std::uint8_t field_width,
                              bool digits_only) {
    PromptField field;
    field.buffer = buffer;
    field.max_length = max_length;
    field.field_width = field_width;
    field.digits_only = digits_only;
    field.last_visible = field_width;
    // Written before the scan, so the buffer needs max_length + 1 bytes.
    buffer[max_length] = 0;
    std::uint8_t length = 0;
    while (length < max_length && buffer[length] != 0) {
        ++length;
    }
    field.text_length = length;
    pad_prompt_field(field);
    return field;
}

void pad_prompt_field(PromptField& field) {
    // The frame's pad in its form that writes no new end: the text is ended
    // at text_length for it, and the terminator after max_length stays.
    field.buffer[field.text_length] = 0;
    pad_text(field.buffer, field.max_length, 1);
}

PromptStep apply_prompt_key(PromptField& field, std::uint16_t key, bool insert_on) {
    switch (key) {
        case console::KEY_ENTER:
        case console::KEY_ESCAPE:
            return PromptStep::CLOSE;
        case console::KEY_RIGHT:
            move_right(field);
            break;
        case console::KEY_LEFT:
            move_left(field);
            break;
        case console::KEY_HOME:
            move_home(field);
            break;
        case console::KEY_END:
            move_end(field);
            break;
        case console::KEY_CTRL_END:
            cut_at_cursor(field);
            break;
        case console::KEY_DELETE:
            delete_at_cursor(field);
            break;
        case console::KEY_BACKSPACE:
            // Stepping left first puts the cursor on the character to remove; at position 1
            // nothing is deleted.
            if (field.cursor > 1) {
                move_left(field);
                delete_at_cursor(field);
            }
            break;
        case console::KEY_TAB:
            break;
        default:
            if (key == 0 || key > 255) {
                break;  // extended keys, Ins among them, type nothing
            }
            if (field.digits_only && (key < '0' || key > '9')) {
                break;
            }
            type_character(field, static_cast<std::uint8_t>(key), insert_on);
            break;
    }
    return PromptStep::KEEP_OPEN;
}

std::uint8_t close_prompt_field(PromptField& field) {
    // Starts from max_length because the padding is blanks too; a field of blanks gives length 0.
    std::uint8_t length = field.max_length;
    while (length > 0 && field.buffer[length - 1] == BLANK) {
        --length;
    }
    field.buffer[length] = 0;
    return length;
}

}  // namespace viewer
