// Text video of the four adapters: BIOS video services (interrupt 10h), the
// CRTC and mode-control ports, and the screen as the presenter reads it.

#include "pc/model/pc_model.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pc {

namespace {

constexpr uint8_t BLANK = 0x20;
constexpr uint8_t NORMAL_ATTRIBUTE = 0x07;
constexpr uint16_t STANDARD_PAGE_BYTES = 4096;  // 4Ch of an 80x25 mode
constexpr uint8_t MODE_CONTROL_TEXT_80 = 0x29;  // 80 columns, video on, blink
constexpr int STANDARD_ROWS = 25;
constexpr int VIDEO_BYTES = 0x8000;  // the text modes' video memory, B800h to BFFFh
constexpr int WIDEST_SCREEN = 255;   // screen columns are 8-bit

bool has_ega_bios(Adapter adapter) { return adapter == Adapter::EGA || adapter == Adapter::VGA; }

uint8_t standard_character_height(Adapter adapter) {
    switch (adapter) {
        case Adapter::MDA:
            return 14;
        case Adapter::CGA:
            return 8;
        case Adapter::EGA:
            return 14;
        case Adapter::VGA:
            return 16;
    }
    return 16;
}

}  // namespace

// The segment follows the mode byte in the BIOS data, not the adapter, so an EGA or VGA changes
// segment with its mode. The mode byte must be written before anything asks for video memory.
uint16_t PcModel::video_segment() const {
    return bda_byte(BDA_VIDEO_MODE) == VIDEO_MODE_MONOCHROME_TEXT ? MONOCHROME_VIDEO_SEGMENT
                                                                  : COLOUR_VIDEO_SEGMENT;
}

// A cell is two bytes, character then attribute: at 80 columns, row 2 column 5 lies at (2 * 80 +
// 5) * 2 = 330. Nothing is checked here, so callers keep row and column inside rows_ and columns_.
uint8_t* PcModel::video_cell(int row, int column) {
    return bytes_at(video_segment()) + (row * columns_ + column) * 2;
}

const uint8_t* PcModel::video_cell(int row, int column) const {
    return bytes_at(video_segment()) + (row * columns_ + column) * 2;
}

int PcModel::tall_rows() const {
    // Zero means no height was configured; then the rows are those that 8-line characters give, 43
    // on an EGA and 50 otherwise.
    if (config_.tall_rows != 0)
        return config_.tall_rows;
    return config_.adapter == Adapter::EGA ? 43 : 50;
}

// A display lower than 25 rows limits the standard screen too.
int PcModel::standard_rows() const { return std::min(STANDARD_ROWS, tall_rows()); }

// The size of the mode now set, in the BIOS data too: columns (4Ah), the
// bytes of a page (4Ch, 4096 for up to 80 by 25) and, on an EGA or VGA, the
// rows less one (84h).
void PcModel::set_screen_geometry(int rows) {
    rows_ = rows;
    columns_ = config_.screen_columns != 0 ? config_.screen_columns : SCREEN_COLUMNS;
    const int bytes = rows_ * columns_ * 2;
    set_bda_word(BDA_COLUMNS, static_cast<uint16_t>(columns_));
    // Exactly 25 rows that fit in 4096 bytes count as a full page: 80 by 25 needs 4000 and stores
    // 4096. Other sizes store their true length, 8000 for 80 by 50 and 5000 for 100 by 25.
    set_bda_word(BDA_SCREEN_BUFFER_LENGTH,
                 static_cast<uint16_t>(
                     rows_ == STANDARD_ROWS && bytes <= STANDARD_PAGE_BYTES ? STANDARD_PAGE_BYTES : bytes));
    if (has_ega_bios(config_.adapter))
        set_bda_byte(BDA_ROWS, static_cast<uint8_t>(rows_ - 1));
}

DisplaySize fit_display(int columns, int rows) {
    DisplaySize size;
    size.columns = std::clamp(columns, SCREEN_COLUMNS, WIDEST_SCREEN);
    // The columns are settled first because they decide how many rows the video memory holds:
    // 16384 cells give 204 rows at 80 columns, but 64 at 255. Both results fit the 8-bit
    // configuration fields.
    size.rows = std::clamp(rows, 1, std::min(WIDEST_SCREEN, VIDEO_BYTES / 2 / size.columns));
    return size;
}

void PcModel::resize_display(int columns, int rows) {
    if (!has_ega_bios(config_.adapter))
        return;
    const DisplaySize fitted = fit_display(columns, rows);
    columns = fitted.columns;
    rows = fitted.rows;
    // A screen that showed the display's whole height goes on doing so.
    const bool tall = rows_ == tall_rows();
    const int old_rows = rows_;
    const int old_columns = columns_;
    // The cells are copied out first because a new width moves every row after the first: from 80
    // to 100 columns, row 1 goes from byte 160 to byte 200, and rewriting in place would overwrite
    // cells not yet read.
    std::vector<uint8_t> old(bytes_at(video_segment()),
                             bytes_at(video_segment()) + old_rows * old_columns * 2);
    config_.screen_columns = static_cast<uint8_t>(columns);
    config_.tall_rows = static_cast<uint8_t>(rows);
    set_screen_geometry(tall ? tall_rows() : standard_rows());
    // Every cell where it was, the new ones blank.
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            uint8_t* cell = video_cell(r, c);
            const bool kept = r < old_rows && c < old_columns;
            // The copy is indexed with the old width, the target with the new one.
            cell[0] = kept ? old[static_cast<size_t>((r * old_columns + c) * 2)] : BLANK;
            cell[1] = kept ? old[static_cast<size_t>((r * old_columns + c) * 2 + 1)] : NORMAL_ATTRIBUTE;
        }
    }
}

uint16_t PcModel::crtc_index_port() const {
    switch (config_.adapter) {
        case Adapter::MDA:
            return PORT_CRTC_MONOCHROME;
        case Adapter::CGA:
            return PORT_CRTC_COLOUR;
        default:
            // An EGA or VGA moves its CRTC ports with the mode, so port_in, port_out, cursor and
            // bios_ega_info all follow the mode byte.
            return bda_byte(BDA_VIDEO_MODE) == VIDEO_MODE_MONOCHROME_TEXT ? PORT_CRTC_MONOCHROME
                                                                          : PORT_CRTC_COLOUR;
    }
}

void Machine::bios_set_mode(uint8_t mode) {
    PcModel& model = model_of(*this);
    const Adapter adapter = model.config_.adapter;
    // An MDA knows only mode 7 and a CGA has no mode 7; other modes are not
    // modelled and leave the screen as it is.
    if (mode != VIDEO_MODE_COLOUR_TEXT && mode != VIDEO_MODE_MONOCHROME_TEXT)
        return;
    // A text mode the adapter lacks is replaced by the one it has, so asking an MDA for colour
    // text still resets the screen, in mode 7.
    if (adapter == Adapter::MDA)
        mode = VIDEO_MODE_MONOCHROME_TEXT;
    if (adapter == Adapter::CGA)
        mode = VIDEO_MODE_COLOUR_TEXT;
    bool mono = mode == VIDEO_MODE_MONOCHROME_TEXT;
    model.character_height_ = standard_character_height(adapter);
    // The mode byte goes first: video_segment() below reads it to find the memory to clear.
    model.set_bda_byte(BDA_VIDEO_MODE, mode);
    model.set_screen_geometry(model.standard_rows());
    model.set_bda_word(BDA_PAGE_START, 0);
    for (int page = 0; page < 8; ++page)
        model.set_bda_word(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * page), 0);
    model.set_bda_byte(BDA_ACTIVE_PAGE, 0);
    model.set_bda_word(BDA_CRTC_PORT, mono ? PORT_CRTC_MONOCHROME : PORT_CRTC_COLOUR);
    model.mode_control_ = MODE_CONTROL_TEXT_80;
    model.set_bda_byte(BDA_MODE_CONTROL, model.mode_control_);
    if (has_ega_bios(adapter))
        model.set_bda_word(BDA_CHARACTER_HEIGHT, model.character_height_);
    model.attribute_blink_ = true;
    // Clears the cursor registers as well, so the cursor type has to be set after this, at the end
    // of the mode change.
    std::memset(model.crtc_registers_, 0, sizeof model.crtc_registers_);
    uint8_t* video = memory(model.video_segment());
    // Blanks all 16384 cells, not just the visible ones, so that rows uncovered later by the 8x8
    // font start empty.
    for (int i = 0; i < VIDEO_BYTES / 2; ++i) {
        video[2 * i] = BLANK;
        video[2 * i + 1] = NORMAL_ATTRIBUTE;
    }
    // Both shapes are two-line underlines near the foot of the cell, counted in 14 lines for
    // monochrome and 8 for colour.
    if (mono)
        bios_set_cursor_type(11, 12);
    else
        bios_set_cursor_type(6, 7);
}

void Machine::bios_set_cursor_type(uint8_t start, uint8_t end) {
    uint8_t* crtc = model_of(*this).crtc_registers_;
    // The shape is kept twice: as a word in the BIOS data, start line in the high byte (6 and 7
    // give 0607h), and in the CRTC registers, which are what cursor() reads.
    model_of(*this).set_bda_word(BDA_CURSOR_TYPE, static_cast<uint16_t>((start << 8) | end));
    crtc[CRTC_CURSOR_START] = start;
    crtc[CRTC_CURSOR_END] = end;
}

void Machine::bios_set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
    if (page > 7)
        return;
    PcModel& model = model_of(*this);
    model.set_bda_word(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * page),
                       static_cast<uint16_t>((row << 8) | column));
    // Each page remembers its own position, but the CRTC location moves just for the active one.
    // Row 2, column 5 at 80 columns is location 165. Positions off the screen are stored too, and
    // cursor() then reports the cursor as not visible.
    if (page == model.bda_byte(BDA_ACTIVE_PAGE)) {
        uint16_t location = static_cast<uint16_t>(row * model.columns_ + column);
        model.crtc_registers_[CRTC_CURSOR_LOCATION_HIGH] = static_cast<uint8_t>(location >> 8);
        model.crtc_registers_[CRTC_CURSOR_LOCATION_LOW] = static_cast<uint8_t>(location & 0xFF);
    }
}

void PcModel::scroll_window(bool up, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                            uint8_t bottom, uint8_t right) {
    // The window is cut to the screen, and one that starts beyond it is left alone; this keeps
    // video_cell inside the screen.
    int last_row = std::min<int>(bottom, rows_ - 1);
    int last_column = std::min<int>(right, columns_ - 1);
    if (top > last_row || left > last_column)
        return;
    int height = last_row - top + 1;
    int width = last_column - left + 1;
    // Zero lines, or as many as the window has, blank the whole window.
    int shift = (lines == 0 || lines >= height) ? height : lines;
    // Rows are filled starting at the edge the text moves towards, so each source row is read
    // before it is overwritten. Scrolling rows 0 to 4 up by 2 copies 2, 3 and 4 to 0, 1 and 2,
    // then blanks 3 and 4. For the blanked rows, from may lie outside the window and is not used.
    for (int i = 0; i < height; ++i) {
        int row = up ? top + i : last_row - i;
        int from = up ? row + shift : row - shift;
        uint8_t* target = video_cell(row, left);
        if (i + shift < height) {
            std::memmove(target, video_cell(from, left), size_t(width) * 2);
        } else {
            for (int c = 0; c < width; ++c) {
                target[2 * c] = BLANK;
                target[2 * c + 1] = attribute;
            }
        }
    }
}

void Machine::bios_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                             uint8_t right) {
    model_of(*this).scroll_window(true, lines, attribute, top, left, bottom, right);
}

void Machine::bios_scroll_down(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                               uint8_t right) {
    model_of(*this).scroll_window(false, lines, attribute, top, left, bottom, right);
}

void Machine::bios_write_char_attr(uint8_t character, uint8_t attribute, uint16_t count, uint8_t page) {
    if (page != 0)
        return;  // only page 0 is modelled
    PcModel& model = model_of(*this);
    const int rows = model.rows_;
    const int columns = model.columns_;
    uint16_t position = model.bda_word(BDA_CURSOR_POSITIONS);
    int row = position >> 8;
    int column = position & 0xFF;
    if (row >= rows || column >= columns)
        return;
    int first = row * columns + column;
    // The run goes on over the end of a row and stops at the last cell of the screen: at 80 by 25,
    // 20 characters from row 24, column 70 write cells 1990 to 1999. A count of zero writes
    // nothing, and the cursor stays where it was.
    int last = std::min(first + int{count}, rows * columns);
    uint8_t* video = model.bytes_at(model.video_segment());
    for (int i = first; i < last; ++i) {
        video[2 * i] = character;
        video[2 * i + 1] = attribute;
    }
}

VideoModeInfo Machine::bios_get_mode() const {
    return {model_of(*this).bda_byte(BDA_VIDEO_MODE),
            static_cast<uint8_t>(model_of(*this).bda_word(BDA_COLUMNS)),
            model_of(*this).bda_byte(BDA_ACTIVE_PAGE)};
}

void Machine::bios_set_blink(bool on) {
    PcModel& model = model_of(*this);
    // An MDA or CGA ignores this call; its blinking follows the mode-control register, as
    // blink_enabled() reads it.
    if (has_ega_bios(model.config_.adapter))
        model.attribute_blink_ = on;
}

void Machine::bios_load_8x8_font() {
    PcModel& model = model_of(*this);
    if (!has_ega_bios(model.config_.adapter))
        return;
    model.character_height_ = 8;
    // The lower characters make room for the tall screen. Video memory is not cleared and the
    // width stays, so the text keeps its place; the next mode set returns to the standard height.
    model.set_screen_geometry(model.tall_rows());
    model.set_bda_word(BDA_CHARACTER_HEIGHT, model.character_height_);
}

EgaInfo Machine::bios_ega_info() const {
    const PcModel& model = model_of(*this);
    if (!has_ega_bios(model.config_.adapter))
        return {};  // BL comes back 10h: no EGA BIOS answered
    EgaInfo info;
    info.bh = model.crtc_index_port() == PORT_CRTC_MONOCHROME ? 1 : 0;
    info.bl = 3;  // 256 KB
    info.ch = 0;
    info.cl = static_cast<uint8_t>(model.config_.ega_switch_setting & 0x0F);
    return info;
}

void Machine::bios_select_alternate_print_screen() { model_of(*this).alternate_print_screen_ = true; }

// The CRTC index and data ports answer only where the adapter has them;
// other ports read FFh and ignore writes.
uint8_t Machine::port_in(uint16_t port) {
    const PcModel& model = model_of(*this);
    uint16_t index_port = model.crtc_index_port();
    if (port == index_port + 1)
        return model.crtc_registers_[model.crtc_index_ & 0x1F];
    if (port == index_port)
        return model.crtc_index_;
    return 0xFF;  // nothing on the bus there
}

void Machine::port_out(uint16_t port, uint8_t value) {
    PcModel& model = model_of(*this);
    uint16_t index_port = model.crtc_index_port();
    if (port == index_port) {
        // A program selects a register here and then reads or writes it through the next port; the
        // mask keeps the index within 0 to 31.
        model.crtc_index_ = value & 0x1F;
    } else if (port == index_port + 1) {
        // Writing the cursor start or end register this way changes what cursor() reports, but not
        // the cursor type word in the BIOS data.
        model.crtc_registers_[model.crtc_index_ & 0x1F] = value;
    } else if (port == index_port + 4 && !has_ega_bios(model.config_.adapter)) {
        model.mode_control_ = value;  // the CGA and MDA mode-control register
    }
}

Cell PcModel::cell(int row, int column) const {
    // Coordinates off the screen give a default cell instead of reading other memory, so
    // row_text() also accepts a row that does not exist.
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return {};
    const uint8_t* p = video_cell(row, column);
    return {p[0], p[1]};
}

std::string PcModel::row_text(int row) const {
    std::string text;
    for (int c = 0; c < columns_; ++c)
        text += static_cast<char>(cell(row, c).character);
    return text;
}

CursorState PcModel::cursor() const {
    CursorState state;
    uint16_t position =
        bda_word(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * (bda_byte(BDA_ACTIVE_PAGE) & 7)));
    state.row = static_cast<uint8_t>(position >> 8);
    state.column = static_cast<uint8_t>(position & 0xFF);
    state.start_line = crtc_registers_[CRTC_CURSOR_START];
    state.end_line = crtc_registers_[CRTC_CURSOR_END];
    state.character_height = character_height_;
    uint8_t start = state.start_line & 0x1F;
    // Bit 5 of the start line switches the cursor off, and so does a start line below the end line
    // on the screen, such as 8 with end 7.
    state.visible = (state.start_line & 0x20) == 0 && start <= state.end_line && state.row < rows_ &&
                    state.column < columns_;
    // Shapes are set in the lines of the 8-line colour cell or the 14-line
    // monochrome cell; half of that or more is the tall insert cursor.
    int reference = crtc_index_port() == PORT_CRTC_MONOCHROME ? 14 : 8;
    state.tall = state.visible && (state.end_line - start + 1) * 2 >= reference;
    return state;
}

bool PcModel::blink_enabled() const {
    if (has_ega_bios(config_.adapter))
        return attribute_blink_;
    return (mode_control_ & MODE_CONTROL_BLINK) != 0;
}

}  // namespace pc
