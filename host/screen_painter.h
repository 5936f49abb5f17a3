// Turns the model's text screen into terminal output.
//
// The painter keeps a shadow of what the terminal shows and sends only the
// cells that changed: a cursor move where the changed cells are not
// contiguous, an SGR sequence where the attribute changes, and each glyph as
// UTF-8. Blanks are written as real blanks in their colours, never with erase
// sequences, so a terminal (and tmux's capture) knows every cell's colour.
#pragma once

#include "pc/model/pc_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct TerminalSize {
    int rows = 25;
    int columns = 80;
};

// The smallest terminal the viewer can be drawn in; below it a notice is shown.
constexpr int MIN_TERMINAL_ROWS = 25;
constexpr int MIN_TERMINAL_COLUMNS = 80;

// What the presenter reads from the Machine for one frame.
struct ScreenImage {
    int rows = 25;
    std::array<std::array<pc::Cell, pc::SCREEN_COLUMNS>, pc::MAX_SCREEN_ROWS> cells{};
    pc::CursorState cursor;
    bool blink = false;  // attribute bit 7 blinks instead of brightening the background
};

ScreenImage capture_screen(const pc::PcModel& machine);

// The SGR parameters of a PC attribute: foreground 30-37/90-97 and background
// 40-47/100-107, colours in the PC's order (blue 1, green 2, red 4) turned
// into ANSI's (red 1, green 2, blue 4). With `blink` set, bit 7 blinks (SGR 5)
// and the background has only the eight dark colours.
std::string sgr_of_attribute(std::uint8_t attribute, bool blink);

// The notice shown instead of the screen when the terminal is too small.
std::string small_terminal_notice(TerminalSize size);

class ScreenPainter {
  public:
    // Appends to `out` what brings the terminal from its last frame to
    // `image`. The first frame, and every frame after a size change or
    // invalidate(), redraws every cell of the terminal. A model taller than
    // the terminal is clipped, scrolled so that a visible cursor stays in
    // view; a larger terminal shows the model at its top left, the rest blank.
    void paint(const ScreenImage& image, TerminalSize size, std::string& out);

    // Forgets the shadow: the next frame redraws everything.
    void invalidate() { valid_ = false; }

  private:
    void paint_cells(const ScreenImage& image, TerminalSize size, int first_row, bool full, std::string& out);
    void paint_notice(TerminalSize size, std::string& out);
    void move_to(int row, int column, std::string& out);
    void set_attribute(std::uint8_t attribute, bool blink, std::string& out);
    void place_cursor(const ScreenImage& image, TerminalSize size, int first_row, std::string& out);

    bool valid_ = false;
    bool showing_notice_ = false;
    TerminalSize size_;
    int first_row_ = 0;
    std::vector<pc::Cell> shadow_;  // size_.rows x size_.columns, as shown
    bool blink_shown_ = false;
    // Where the terminal's cursor is while drawing; -1 when unknown.
    int at_row_ = -1, at_column_ = -1;
    int attribute_ = -1;       // the SGR state sent last; -1 unknown
    int cursor_visible_ = -1;  // -1 unknown, else 0 or 1
    int cursor_tall_ = -1;
};

}  // namespace host
