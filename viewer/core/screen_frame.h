// The screen frame: the title line on row 0, the text window on rows 1 to
// rows_per_page, the message line below it; the window's blanking and
// one-row scrolls (the rows that enter are drawn by redraw.h).
// Texts are zero-ended byte strings in the PC character set.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

void clear_row(Viewer& viewer, unsigned row, std::uint8_t attr);
void write_string(Viewer& viewer, unsigned row, unsigned column, std::uint8_t attr, const char* text);
void show_on_row(Viewer& viewer, unsigned row, const char* text);
void show_message(Viewer& viewer, const char* text);  // on the message line
void redraw_frame_lines(Viewer& viewer);              // title, then key legend
void update_title(Viewer& viewer);                    // columns 12 to 23 of row 0
void clear_text_window(Viewer& viewer);
void scroll_text_up(Viewer& viewer);
void scroll_text_down(Viewer& viewer);

// Appends blanks to the zero-ended text until it is width long; with
// end_flag 0 a zero byte follows, otherwise nothing does. A text already as
// long is left alone. The caller's buffer must hold width + 1 bytes.
void pad_text(std::uint8_t* text, unsigned width, std::uint8_t end_flag);

// The title before its first update, with the file name behind it.
void init_title_line(Viewer& viewer);
// The key legend with hues on and no bookmark.
void init_key_legend(Viewer& viewer);
void set_hue_indicator(Viewer& viewer, std::uint8_t indicator);
// Two blanks while no bookmark exists, "JW" afterwards.
void set_bookmark_indicator(Viewer& viewer, const char two_characters[2]);
bool bookmark_exists(const Viewer& viewer);

}  // namespace viewer
