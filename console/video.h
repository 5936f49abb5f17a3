#pragma once
// Video services: the number of screen rows (25, or more with the 8x8
// character set on EGA and VGA), standard and extended-rows modes, the
// hardware cursor and attribute blinking.

#include "pc/machine.h"

#include <cstdint>

namespace console {

constexpr uint8_t STANDARD_TEXT_ROWS = 23;

// The row state kept between row set-ups.
struct RowState {
    // Text rows beyond 23 in the current row mode: 0, 18, 25 or 28 on the
    // PC's own screens; the rows beyond 25 of a screen of another size (a
    // terminal's), -1 on a 24-row one.
    int extra_rows = 0;
    // 23 + extra_rows after every row set-up.
    uint8_t rows_per_page = STANDARD_TEXT_ROWS;
    // Set when the viewer starts; cleared by the first row set-up that
    // honours standard_video_mode.
    bool first_row_setup = true;
};

// extra_rows for a screen buffer length (BIOS data 4Ch).
uint8_t extra_rows_for_buffer_length(uint16_t length);

// extra_rows of the screen as it is set now: on an 80-column screen of 25, 43
// or 50 rows the buffer length decides, as above; a screen of another size
// has its rows less 25.
int extra_rows_of_screen(pc::Machine& machine);

// Columns of the screen as the BIOS data tells (4Ah), 80 at least.
unsigned screen_columns_of(pc::Machine& machine);

// Chooses extra_rows (standard_video_mode 1 forces 25 rows on the first
// set-up of a run, otherwise the buffer length decides), puts the screen into
// the matching mode and blanks the text window in text_attr.
void select_rows(pc::Machine& machine, RowState& rows, uint8_t standard_video_mode, uint8_t text_attr);

// Standard or extended-rows mode followed by the common tail (cursor hidden,
// blinking off, rows_per_page set, text window blanked); extra_rows stays.
void enter_standard_rows(pc::Machine& machine, RowState& rows, uint8_t text_attr);
void enter_extended_rows(pc::Machine& machine, RowState& rows, uint8_t text_attr);

// Mode 3 when a colour CRTC answers at 3D4h; false (nothing changed) if not.
bool set_standard_mode(pc::Machine& machine);
// Mode 3 or 7 with the 8x8 font (43 rows on EGA, 50 on VGA) as the EGA
// switch setting says; false without an EGA/VGA BIOS or for settings that
// name no usable display.
bool set_extended_rows(pc::Machine& machine);

// Whether a CRTC answers at index port (3D4h or 3B4h): register 0Fh takes
// and gives back 66h.
bool probe_crtc(pc::Machine& machine, uint16_t index_port);

// Places the cursor and shows it in the shape of the adapter and row mode,
// taller when the insert state is on.
void show_cursor(pc::Machine& machine, uint8_t row, uint8_t column);
void hide_cursor(pc::Machine& machine);

// Attribute blinking on, or off so that bit 7 gives a bright background.
void set_blink(pc::Machine& machine, bool on);

// The exit sequence: the row mode in use set once more, cursor shown,
// blinking on, cursor homed.
void restore_screen_at_exit(pc::Machine& machine, const RowState& rows);

// Screen rows as the BIOS rows byte tells (84h + 1 when above 10), else 25.
int screen_rows_of(pc::Machine& machine);

}  // namespace console
