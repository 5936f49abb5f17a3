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
// A frame's plan is chosen from estimates of what each way costs, made
// without painting it: whether to scroll a band whose rows are much like
// rows shown elsewhere first; whether to clear a band of rows first (a new
// page, where erases work), so that only what is not blank is written;
// whether to set a tab stop of the frame's own at the column most rows
// begin at, cleared again before the frame ends. On a small frame, where an
// estimate is near what a way costs, each way is painted from the same
// shadow and the shortest kept. The changed rows are painted in each order
// that may pay and the shortest is sent: with short runs in another look
// (a line's number) drawn in the look in force and mended afterwards,
// without, or look by look. Cursor moves use tabs and line feeds where they
// are shorter. One frame is one string, written in one write.
//
// The work is shared by files named after their jobs: screen_painter.cpp
// (a frame from start to end), painter_bands.cpp (the bands scrolled or
// cleared first), painter_plan.cpp (the estimates and the shortest order),
// painter_rows.cpp (the changed cells of a row), painter_moves.cpp (cursor
// moves), painter_looks.cpp (colour changes) and small_terminal.cpp (the
// notice of a terminal too small).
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

// The second cell of a character two columns wide: the glyph in the cell
// before it covers it, and nothing is written for it.
constexpr char32_t COVERED_GLYPH = 0x110000;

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
    // OUTSIDE for the terminal's own colours). Eight bytes with no padding,
    // so that rows compare and hash as bytes.
    struct Shown {
        char32_t glyph;
        std::uint16_t look;
        std::uint16_t unused = 0;
        bool operator==(const Shown&) const = default;
    };

    // A frame from start to end (screen_painter.cpp).
    bool start_frame(const ScreenImage& image, TerminalSize size);
    void lay_out_wanted(const ScreenImage& image, int first_row);
    void paint_moved_and_changed(std::string& out);
    void place_cursor(const ScreenImage& image, int first_row, std::string& out);
    bool row_changed(int row) const;
    Shown& shadow_at(int row, int column) { return shadow_[cell_index(row, column)]; }
    const Shown& shadow_at(int row, int column) const { return shadow_[cell_index(row, column)]; }
    const Shown& wanted_at(int row, int column) const { return wanted_[cell_index(row, column)]; }
    std::size_t cell_index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.columns) +
               static_cast<std::size_t>(column);
    }

    // The bands scrolled or cleared first (painter_bands.cpp): the band of
    // rows that only moved, the one whose rows are most like rows elsewhere,
    // and the scroll that moves a band; the band of rows to clear to blanks
    // in one look before the cells are drawn (none when bottom < top).
    struct ClearBand {
        int top = 0, bottom = -1;
        std::uint16_t look = 0;
        bool sure = true;  // the estimate is far from what the clear costs
    };
    RowShift moved_rows() const;
    std::vector<RowShift> similar_rows(bool small) const;
    RowShift shift_of_similar_rows(const std::vector<int>& same) const;
    // The columns that hold text; and how many cells each row as wanted has
    // in common with each row as shown, within the first `span` columns.
    int text_span() const;
    std::vector<int> same_cells(int span, bool blanks_count) const;
    void scroll_rows(const RowShift& shift, std::string& out);
    ClearBand band_to_clear() const;
    void clear_band(const ClearBand& band, std::string& out);
    void set_scroll_region(int top, int bottom, std::string& out);
    void reset_scroll_region(std::string& out);

    // The estimates and the shortest order (painter_plan.cpp). The bytes a
    // row would cost painted from the shadow, or from blanks in `cleared`.
    // An estimate's choice (-1 none), and whether it is far enough from
    // what the choice costs to decide without painting both ways.
    struct Estimate {
        int choice = -1;
        bool sure = true;
    };
    static Estimate weigh(int choice, std::size_t gain, std::size_t cost);
    // A plan of a frame: a band cleared first, a tab stop (-1 none).
    struct Plan {
        ClearBand band;
        int stop = -1;
    };
    std::size_t estimated_row_cost(int row, const Shown* cleared) const;
    int common_start_column() const;
    // Where a changed row is first written, and the column after its last.
    struct RowSpan {
        int row, first, end;
    };
    int tab_stop_to_set(const ClearBand& band);
    std::vector<RowSpan> row_spans(const ClearBand& band) const;
    // The bytes of the move to `column` from column `from` (-1 unknown).
    std::size_t row_start_cost(int from, int column) const;
    std::size_t changed_cells() const;
    void paint_cells(std::string& out);
    void paint_shortest(const std::vector<Plan>& plans, std::string& out);
    void paint_plan(const Plan& plan, std::string& out);
    void paint_changes(std::string& out);
    enum class Order { ROWS_MENDING_RUNS, ROWS, LOOKS };
    // Whether runs were left to be mended.
    bool paint_in_order(Order order, std::string& out);
    bool looks_may_pay() const;
    std::vector<std::uint16_t> looks_to_draw() const;
    // What drawing the changed rows alters, kept to try them another way.
    struct DrawState {
        std::vector<Shown> rows;  // the changed rows, as shown
        int at_row, at_column, look, cursor_visible;
        bool changing;
    };
    void save(DrawState& state) const;
    void restore(const DrawState& state);
    // The same for every row, where bands may be scrolled.
    void save_all(DrawState& state) const;
    void restore_all(const DrawState& state);

    // The changed cells of a row (painter_rows.cpp). A segment's blank
    // tail: where it begins, its first cell to change and how many change.
    struct Tail {
        int begin, first_change, changes;
    };
    void paint_row(int row, std::string& out);
    void paint_segment(int row, int begin, int end, std::string& out);
    Tail blank_tail(int row, int begin, int end) const;
    void write_changed_cells(int row, int begin, int end, std::string& out);
    // Gives the column after the run.
    int paint_island(int row, int begin, int end, int next_change, std::string& out);
    void erase_tail(int row, const Tail& tail, std::string& out);
    // Where a run of cells from `column` that is cheaper mended afterwards
    // ends (`column` when there is none), and the next cell to change after it.
    int island_after(int row, int column, int end, int& next_change) const;
    void mend_islands(std::string& out);
    void rewrite_short_gap(int row, int column, std::string& out);
    // Whether a cell is drawn in this turn: always, except while the cells
    // are drawn look by look.
    bool in_turn(const Shown& cell) const {
        return look_filter_ < 0 ||
               rendition_[cell.look] == rendition_[static_cast<std::size_t>(look_filter_)];
    }

    // Cursor moves (painter_moves.cpp), each way's length counted before
    // the shortest is written: tabs from a column towards another, then a
    // step forward or back (no tabs: no plan); a move along the row from
    // column `from` (-1 unknown) to `to`; and one from where the cursor is.
    struct TabPlan {
        int tabs = 0, landing = 0;
        std::size_t length = 0;
    };
    struct ColumnPlan {
        enum Kind { NONE, RETURN, ABSOLUTE, RELATIVE, TABS, RETURN_TABS } kind;
        int from, to;
        TabPlan tabs;
        std::size_t length;
    };
    struct CursorPlan {
        bool absolute;
        int row, column, down;
        ColumnPlan columns;
        std::size_t length;
    };
    void hide_cursor_for_changes(std::string& out);
    void move_to(int row, int column, std::string& out);
    TabPlan tab_plan(int from, int to) const;
    ColumnPlan column_plan(int from, int to) const;
    static void append_column_move(const ColumnPlan& plan, std::string& out);
    CursorPlan cursor_plan(int row, int column) const;
    std::size_t move_cost(int row, int column) const;

    // Colour changes (painter_looks.cpp).
    void prepare_looks(const ScreenImage& image);
    void set_look(std::uint16_t look, std::string& out);
    // The bytes of the change from look `from` (-1 unknown) to `to`.
    std::size_t look_change_cost(int from, std::uint16_t to) const;
    bool same_rendition(int a, int b) const {
        return a >= 0 && b >= 0 &&
               rendition_[static_cast<std::size_t>(a)] == rendition_[static_cast<std::size_t>(b)];
    }

    // The notice of a terminal too small (small_terminal.cpp).
    void paint_notice(TerminalSize size, std::string& out);

    TerminalTraits traits_;
    bool valid_ = false;
    bool showing_notice_ = false;
    TerminalSize size_;
    int first_row_ = 0;
    int model_columns_ = 0;
    std::vector<Shown> shadow_;  // size_.rows x size_.columns, as shown
    std::vector<Shown> wanted_;  // the same, as it should be
    // The SGR sequence of each look, and whether a blank tail in it may be
    // erased, for the blink and colour state of the frame; the first look
    // with the same SGR sequence (equal renditions, equal numbers).
    std::array<std::string, 257> sgr_{};
    std::array<bool, 257> erasable_{};
    std::array<std::vector<std::string>, 257> sgr_parts_{};
    std::array<std::uint16_t, 257> rendition_{};
    int looks_state_ = -1;
    // The rows that differ from the shadow when the cells are painted: the
    // only ones an order of painting alters.
    std::vector<int> painted_rows_;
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
