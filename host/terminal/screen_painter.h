// Turns the model's text screen into terminal output.
//
// The painter keeps a shadow of what the terminal shows and sends only what
// changed: a band of rows that only moved is scrolled with a scroll region
// (DECSTBM with index or reverse index), then each changed cell is written,
// with the shortest cursor move where the changed cells are not contiguous
// and an SGR sequence where the look changes. Blanks are real blanks in
// their colours, except on a terminal that erases in the background in
// force (see terminal_traits.h), where a row's blank tail is erased; the
// blank area outside the model is erased in the terminal's own colours.
//
// A frame may be drawn several ways, each from the same shadow, and the
// shortest is sent: with short runs in another look (a line's number) drawn
// in the look in force and mended afterwards, or look by look; after
// scrolling a band whose rows are much like rows shown elsewhere; on a band
// of rows cleared first (a new page, where erases work), so that only what
// is not blank is written; with a tab stop of the frame's own at the column
// most rows begin at, cleared again before the frame ends. Cursor moves use
// tabs and line feeds where they are shorter. One frame is one string,
// written in one write.
#pragma once

#include "host/terminal/row_shift.h"
#include "host/terminal/terminal_traits.h"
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
constexpr int MIN_TERMINAL_ROWS = 24;
constexpr int MIN_TERMINAL_COLUMNS = 80;
// The most of a terminal that is ever painted: a terminal that reports a
// larger size has its further cells left alone.
constexpr int MAX_PAINTED_ROWS = 1000;
constexpr int MAX_PAINTED_COLUMNS = 1000;

// One cell as the terminal should show it: the glyph (a Unicode code point,
// one column wide) and the PC attribute it is drawn in.
struct ScreenCell {
    char32_t glyph = U' ';
    std::uint8_t attribute = 0x07;
};

// What the presenter reads from the Machine for one frame.
struct ScreenImage {
    ScreenImage() = default;
    ScreenImage(int rows, int columns, ScreenCell fill = {});

    ScreenCell& at(int row, int column) {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
    const ScreenCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }

    int rows = 0;
    int columns = 0;
    std::vector<ScreenCell> cells;  // rows x columns, row after row
    pc::CursorState cursor;
    bool blink = false;       // attribute bit 7 blinks instead of brightening the background
    bool monochrome = false;  // a monochrome display: attributes have no colours
};

// The screen of the model, each cell's character shown as its code page 437
// glyph.
ScreenImage capture_screen(const pc::PcModel& machine);

// The SGR parameters of a PC attribute: foreground 30-37/90-97 and background
// 40-47/100-107, colours in the PC's order (blue 1, green 2, red 4) turned
// into ANSI's (red 1, green 2, blue 4). With `blink` set, bit 7 blinks (SGR 5)
// and the background has only the eight dark colours. Without
// `bright_backgrounds` a bright background shows as its dark form, and a
// dark foreground of that same colour brightens so that the text stays
// readable.
std::string sgr_of_attribute(std::uint8_t attribute, bool blink, bool bright_backgrounds = true);

// The SGR parameters of a PC attribute on a monochrome display: black on
// black is invisible (shown blank), black on white is reverse video,
// foreground blue underlines, bit 3 is intensity, bit 7 blinks when `blink`.
std::string monochrome_sgr_of_attribute(std::uint8_t attribute, bool blink);

// The notice shown instead of the screen when the terminal is too small.
std::string small_terminal_notice(TerminalSize size);

class ScreenPainter {
  public:
    explicit ScreenPainter(TerminalTraits traits = {}) : traits_(traits) {}

    // Appends to `out` what brings the terminal from its last frame to
    // `image`. The first frame, and every frame after a size change or
    // invalidate(), redraws every cell of the terminal. A model taller than
    // the terminal is clipped, scrolled so that a visible cursor stays in
    // view; a larger terminal shows the model at its top left, the rest blank.
    void paint(const ScreenImage& image, TerminalSize size, std::string& out);

    // Forgets the shadow: the next frame redraws everything.
    void invalidate() { valid_ = false; }

  private:
    // A cell as the shadow keeps it: a glyph and a look (a PC attribute, or
    // OUTSIDE for the terminal's own colours).
    struct Shown {
        char32_t glyph;
        std::uint16_t look;
        bool operator==(const Shown&) const = default;
    };

    void prepare_looks(const ScreenImage& image);
    void lay_out_wanted(const ScreenImage& image, int first_row);
    void paint_moved_and_changed(std::string& out);
    // The band of rows that only moved, and the one whose rows are most
    // like rows elsewhere; and the scroll that moves a band.
    RowShift moved_rows() const;
    RowShift similar_rows() const;
    void scroll_rows(const RowShift& shift, std::string& out);
    void paint_row(int row, std::string& out);
    void paint_segment(int row, int begin, int end, std::string& out);
    void paint_notice(TerminalSize size, std::string& out);
    void hide_cursor_for_changes(std::string& out);
    void move_to(int row, int column, std::string& out);
    // The shortest bytes that take the cursor from where it is to `row`,
    // `column`; and along a row from column `from` (-1 unknown) to `to`.
    std::string cursor_move(int row, int column) const;
    std::string column_move(int from, int to) const;
    static std::string relative_column_move(int from, int to);
    // Tabs from `from` towards `to`, then a step forward or back; empty
    // where no tab helps.
    std::string tab_move(int from, int to) const;
    std::size_t move_cost(int row, int column) const;
    void set_look(std::uint16_t look, std::string& out);
    void rewrite_short_gap(int row, int column, std::string& out);
    // Where a run of cells from `column` that is cheaper mended afterwards
    // ends (`column` when there is none), and the next cell to change after it.
    int island_after(int row, int column, int end, int& next_change) const;
    void mend_islands(std::string& out);
    void paint_cells(std::string& out);
    int common_start_column() const;
    void paint_cells_on_bands(std::string& out);
    // Paints the frame both ways from the same state and keeps the shorter.
    template <typename First, typename Second>
    void keep_shorter(std::string& out, First first, Second second);
    void paint_changes(std::string& out);
    enum class Order { ROWS_MENDING_RUNS, ROWS, LOOKS };
    // Whether runs were left to be mended.
    bool paint_in_order(Order order, std::string& out);
    std::vector<std::uint16_t> looks_to_draw() const;
    // Whether a cell is drawn in this turn: always, except while the cells
    // are drawn look by look.
    bool in_turn(const Shown& cell) const {
        return look_filter_ < 0 || sgr_[cell.look] == sgr_[static_cast<std::size_t>(look_filter_)];
    }
    // Rows to clear to blanks in one look before the cells are drawn; none
    // when bottom < top.
    struct ClearBand {
        int top = 0, bottom = -1;
        std::uint16_t look = 0;
    };
    ClearBand band_to_clear() const;
    void clear_band(const ClearBand& band, std::string& out);
    void set_scroll_region(int top, int bottom, std::string& out);
    void reset_scroll_region(std::string& out);
    // What drawing the cells changes, kept to try them another way.
    struct DrawState {
        std::vector<Shown> shadow;
        int at_row, at_column, look, cursor_visible;
        bool changing;
    };
    DrawState saved() const;
    void restore(const DrawState& state);
    void place_cursor(const ScreenImage& image, int first_row, std::string& out);
    Shown& shadow_at(int row, int column);
    const Shown& shadow_at(int row, int column) const;
    const Shown& wanted_at(int row, int column) const;

    TerminalTraits traits_;
    bool valid_ = false;
    bool showing_notice_ = false;
    TerminalSize size_;
    int first_row_ = 0;
    int model_columns_ = 0;
    std::vector<Shown> shadow_;  // size_.rows x size_.columns, as shown
    std::vector<Shown> wanted_;  // the same, as it should be
    // The SGR sequence of each look, and whether a blank tail in it may be
    // erased, for the blink and colour state of the frame.
    std::array<std::string, 257> sgr_{};
    std::array<bool, 257> erasable_{};
    std::array<std::vector<std::string>, 257> sgr_parts_{};
    int looks_state_ = -1;
    // Where the terminal's cursor is while drawing; -1 when unknown.
    int at_row_ = -1, at_column_ = -1;
    int look_ = -1;  // the look sent last; -1 unknown
    // Cells drawn in the look in force, to be drawn again in their own.
    struct Island {
        int row, begin, end;
    };
    std::vector<Island> islands_;
    bool use_islands_ = false;
    int look_filter_ = -1;     // the look whose cells are drawn now; -1 all
    int extra_stop_ = -1;      // a tab stop this frame set, or -1
    int cursor_visible_ = -1;  // -1 unknown, else 0 or 1
    int cursor_tall_ = -1;
    bool changing_ = false;  // this frame has hidden the cursor for its changes
};

}  // namespace host
