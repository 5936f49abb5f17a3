// The frame around the text: title line, message line, and the text
// window's blanking and one-row scrolls.
#include "viewer/core/screen_frame.h"

#include <cstring>

#include "console/text.h"
#include "console/video.h"
#include "settings/settings_block.h"
#include "viewer/core/messages.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_cells.h"
#include "viewer/core/text_writer.h"
#include "viewer/core/title_layout.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// init_key_legend copies exactly HUE_INDICATOR_COLUMN bytes of the head; sizeof counts the closing
// zero, hence the less 1.
static_assert(sizeof(LEGEND_HEAD) - 1 == HUE_INDICATOR_COLUMN);
// The two bookmark cells and the tail must end just where the legend's closing zero is written.
static_assert(BOOKMARK_INDICATOR_COLUMN + 2 + sizeof(LEGEND_TAIL) - 1 == KEY_LEGEND_LENGTH);

// Appends text to the title being made, stopping at column 80.
void append(std::uint8_t* title, unsigned& length, const std::uint8_t* text, std::size_t count) {
    for (std::size_t i = 0; i < count && length < SCREEN_COLUMNS; ++i) {
        title[length++] = text[i];
    }
}

// N counts the literal's closing zero, which is left out: inside the title it would end the string
// early.
template <std::size_t N>
void append(std::uint8_t* title, unsigned& length, const char (&text)[N]) {
    append(title, length, reinterpret_cast<const std::uint8_t*>(text), N - 1);
}

// A number right-aligned in width columns; a wider one takes the columns it
// needs, so every line number reads whole.
unsigned append_right_aligned(std::uint8_t* title, unsigned& length, std::uint64_t value, unsigned width) {
    // The largest 64-bit value has 20 digits, so a number wider than its field still fits.
    std::uint8_t digits[24];
    unsigned count = console::format_wide_number(value, digits, width, sizeof digits);
    append(title, length, digits, count);
    return count;
}

std::uint64_t shown_line_number(const Viewer& viewer) {
    // top_line counts from 0; it is widened before the 1 is added, so the sum cannot wrap in a
    // narrower type.
    return static_cast<std::uint64_t>(viewer.view.top_line) + 1;
}

// The share of the file's lines at or above the bottom text row. While the
// file is not indexed to its end, its lines are estimated from those
// counted so far: the share of the lines indexed, times the share of the
// bytes indexed.
unsigned percentage(const Viewer& viewer) {
    if (viewer.total_lines == 0) {
        return 100;
    }
    std::uint64_t bottom = static_cast<std::uint64_t>(viewer.view.top_line) + viewer.rows_per_page;
    if (bottom > viewer.total_lines) {
        bottom = viewer.total_lines;
    }
    std::uint64_t end = viewer.index_scan.end;
    if (!page_index_complete(viewer) && end > viewer.indexed_length) {
        std::uint64_t per_mille = bottom * 1000 / viewer.total_lines;
        return static_cast<unsigned>(per_mille * viewer.indexed_length / end / 10);
    }
    return static_cast<unsigned>(bottom * 100 / viewer.total_lines);
}

// The 80 characters of the title as they stand now. Before the first update
// the number field is blank and the percentage 0.
void compose_title(Viewer& viewer) {
    std::uint8_t* title = viewer.title_line.data();
    unsigned length = 0;
    append(title, length, TITLE_HEAD);
    if (viewer.title_numbers_shown) {
        append_right_aligned(title, length, shown_line_number(viewer), TITLE_NUMBER_WIDTH);
    } else {
        append(title, length, TITLE_BLANK_NUMBER);
    }
    append(title, length, TITLE_MIDDLE);
    append_right_aligned(title, length, viewer.title_numbers_shown ? percentage(viewer) : 0,
                         TITLE_PERCENT_WIDTH);
    append(title, length, TITLE_TAIL);
    const std::uint8_t* name = viewer.file_name.data();
    // strnlen keeps the scan inside the field when a name fills it without a closing zero.
    append(title, length, name, strnlen(reinterpret_cast<const char*>(name), FILE_NAME_SIZE));
    while (length < SCREEN_COLUMNS) {
        title[length++] = ' ';
    }
    // length is exactly SCREEN_COLUMNS here, so title_line needs one byte more than the row has
    // columns.
    title[length] = 0;
}

}  // namespace

void clear_row(Viewer& viewer, unsigned row, std::uint8_t attr) {
    // The whole width: frame lines keep their layout, padded in their attribute.
    put_cells(viewer, row, 0, ' ', attr, console::screen_columns_of(viewer.machine));
}

void write_string(Viewer& viewer, unsigned row, unsigned column, std::uint8_t attr, const char* text) {
    write_text(viewer, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text), attr, row, column);
}

void show_on_row(Viewer& viewer, unsigned row, const char* text) {
    // Blanked first, so a short text leaves no tail of a longer one behind it.
    clear_row(viewer, row, viewer.settings.message_attr);
    write_string(viewer, row, 0, viewer.settings.message_attr, text);
}

void show_message(Viewer& viewer, const char* text) { show_on_row(viewer, viewer.message_row(), text); }

// The title is composed anew, while the legend is drawn as key_legend holds it; this replaces any
// message on the message row.
void redraw_frame_lines(Viewer& viewer) {
    compose_title(viewer);
    show_on_row(viewer, 0, reinterpret_cast<const char*>(viewer.title_line.data()));
    show_message(viewer, reinterpret_cast<const char*>(viewer.key_legend.data()));
}

void update_title(Viewer& viewer) {
    // Set before composing, or the number field would stay blank and the percentage 0.
    viewer.title_numbers_shown = true;
    compose_title(viewer);
    std::uint8_t digits[24];
    // Formatted again only to learn its width; the characters drawn come from title_line.
    unsigned width =
        console::format_wide_number(shown_line_number(viewer), digits, TITLE_NUMBER_WIDTH, sizeof digits);
    // Normally only the two number fields change; a wide number (or the
    // first normal one after it) moves everything behind it.
    bool moved = width != TITLE_NUMBER_WIDTH || viewer.title_number_width != TITLE_NUMBER_WIDTH;
    // Stored after the old width has been compared; otherwise the step back from a wide number
    // would go unnoticed and leave shifted text on the row.
    viewer.title_number_width = width;
    // The last column to write, inclusive, so the count below adds 1.
    unsigned last = moved ? LAST_COLUMN : TITLE_PERCENT_COLUMN + TITLE_PERCENT_WIDTH - 1;
    write_text(viewer, viewer.title_line.data() + TITLE_NUMBER_COLUMN, last + 1 - TITLE_NUMBER_COLUMN,
               viewer.settings.message_attr, 0, TITLE_NUMBER_COLUMN);
}

void clear_text_window(Viewer& viewer) {
    // A count of 0 blanks the window instead of moving it; the window starts at row 1 because row
    // 0 holds the title.
    scroll_window_up(viewer, 1, viewer.rows_per_page, 0, viewer.settings.text_attr);
}

void scroll_text_up(Viewer& viewer) {
    scroll_window_up(viewer, 1, viewer.rows_per_page, 1, viewer.settings.text_attr);
}

void scroll_text_down(Viewer& viewer) {
    scroll_window_down(viewer, 1, viewer.rows_per_page, 1, viewer.settings.text_attr);
}

// Pads in place and never cuts: "abc" with width 5 gets two spaces, and a zero at index 5 if
// end_flag is 0. With another end_flag the old closing zero is overwritten and none is put back,
// so the text runs on into whatever follows it.
void pad_text(std::uint8_t* text, unsigned width, std::uint8_t end_flag) {
    std::size_t length = std::strlen(reinterpret_cast<const char*>(text));
    if (length >= width) {
        return;
    }
    std::memset(text + length, ' ', width - length);
    if (end_flag == 0) {
        text[width] = 0;
    }
}

void init_title_line(Viewer& viewer) {
    viewer.title_numbers_shown = false;
    // Starting from the normal width lets the first update_title rewrite just the number fields,
    // unless its number is wide.
    viewer.title_number_width = TITLE_NUMBER_WIDTH;
    compose_title(viewer);
}

void init_key_legend(Viewer& viewer) {
    std::uint8_t* legend = viewer.key_legend.data();
    std::memcpy(legend, LEGEND_HEAD, HUE_INDICATOR_COLUMN);
    legend[HUE_INDICATOR_COLUMN] = HUES_ON_INDICATOR;
    legend[HUE_INDICATOR_COLUMN + 1] = ')';
    legend[HUE_INDICATOR_COLUMN + 2] = ' ';
    // A blank here means that no bookmark is set, as bookmark_exists reads it.
    legend[BOOKMARK_INDICATOR_COLUMN] = ' ';
    legend[BOOKMARK_INDICATOR_COLUMN + 1] = ' ';
    std::memcpy(legend + BOOKMARK_INDICATOR_COLUMN + 2, LEGEND_TAIL, sizeof(LEGEND_TAIL) - 1);
    legend[KEY_LEGEND_LENGTH] = 0;
}

// Changes the legend in memory; redraw_frame_lines brings it to the screen.
void set_hue_indicator(Viewer& viewer, std::uint8_t indicator) {
    viewer.key_legend[HUE_INDICATOR_COLUMN] = indicator;
}

// The first character also serves as the bookmark's state, so it must not be a space while a
// bookmark is set.
void set_bookmark_indicator(Viewer& viewer, const char two_characters[2]) {
    viewer.key_legend[BOOKMARK_INDICATOR_COLUMN] = static_cast<std::uint8_t>(two_characters[0]);
    viewer.key_legend[BOOKMARK_INDICATOR_COLUMN + 1] = static_cast<std::uint8_t>(two_characters[1]);
}

bool bookmark_exists(const Viewer& viewer) { return viewer.key_legend[BOOKMARK_INDICATOR_COLUMN] != ' '; }

}  // namespace viewer
