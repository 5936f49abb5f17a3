// Video services: row modes, the hardware cursor and attribute blinking,
// through the BIOS, its data area and the adapter's ports.

#include "console/video.h"

#include "pc/bios_data.h"

#include <atomic>

namespace console {

namespace {

constexpr uint16_t BUFFER_43_ROWS = 6880;  // 80 x 43 x 2
constexpr uint16_t BUFFER_50_ROWS = 8000;  // 80 x 50 x 2
constexpr uint16_t BUFFER_BEYOND_50 = 8500;
constexpr uint8_t PROBE_VALUE = 0x66;
constexpr uint8_t CURSOR_OFF = 0x20;

// The display each pair of EGA switch settings names: a mode and its
// equipment bits, or none (mode 0).
struct SwitchRow {
    uint8_t mode;
    uint8_t equipment_bits;
};

constexpr SwitchRow SWITCH_TABLE[] = {
    {0, 0},                                                            // 0, 1
    {pc::VIDEO_MODE_COLOUR_TEXT, pc::EQUIPMENT_VIDEO_COLOUR_80},       // 2, 3
    {pc::VIDEO_MODE_MONOCHROME_TEXT, pc::EQUIPMENT_VIDEO_MONOCHROME},  // 4, 5
    {0, 0},                                                            // 6, 7
    {pc::VIDEO_MODE_COLOUR_TEXT, pc::EQUIPMENT_VIDEO_COLOUR_80},       // 8, 9
    {pc::VIDEO_MODE_MONOCHROME_TEXT, pc::EQUIPMENT_VIDEO_MONOCHROME},  // 10, 11
    // 12 to 15 name no display this program can use.
    {0, 0},
    {0, 0},
};

// Gives the adapter a moment between the probe's write and its read back.
void short_delay() {
    // The fence keeps the compiler from removing the empty loop.
    for (int turn = 0; turn < 256; ++turn)
        std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Replaces the video bits alone, since the rest of the equipment byte describes other hardware.
// Callers do this before the mode set, because the BIOS looks at these bits to tell a colour
// display from a monochrome one.
void set_equipment_video(pc::Machine& machine, uint8_t bits) {
    uint8_t equipment = machine.bios_byte(pc::BDA_EQUIPMENT);
    machine.set_bios_byte(pc::BDA_EQUIPMENT,
                          static_cast<uint8_t>((equipment & ~pc::EQUIPMENT_VIDEO_MASK) | bits));
}

// The CRTC registers share two ports: the first takes the register number, the next one its value.
void write_crtc(pc::Machine& machine, uint16_t index_port, uint8_t reg, uint8_t value) {
    machine.port_out(index_port, reg);
    machine.port_out(static_cast<uint16_t>(index_port + 1), value);
}

// Hidden cursor, blinking off, rows_per_page from extra_rows, and the text
// window blanked, never beyond the screen's last row.
void common_tail(pc::Machine& machine, RowState& rows, uint8_t text_attr) {
    // This runs after the mode set, which brings back the default cursor and blinking and would
    // undo both calls if it came later.
    hide_cursor(machine);
    set_blink(machine, false);
    rows.rows_per_page = static_cast<uint8_t>(STANDARD_TEXT_ROWS + rows.extra_rows);
    int last_row = screen_rows_of(machine) - 1;
    // On 25 rows with extra_rows 0 this is the smaller of 23 and 24, so rows 1 to 23 are blanked
    // and rows 0 and 24 stay. The limit matters when extra_rows is 25 but the screen still has 25
    // rows: 48 is then held to 24.
    int bottom = rows.rows_per_page < last_row ? rows.rows_per_page : last_row;
    // A scroll by 0 lines makes the BIOS blank the whole window.
    machine.bios_scroll_up(0, text_attr, 1, 0, static_cast<uint8_t>(bottom),
                           static_cast<uint8_t>(screen_columns_of(machine) - 1));
}

}  // namespace

int screen_rows_of(pc::Machine& machine) {
    uint8_t rows_byte = machine.bios_byte(pc::BDA_ROWS);
    // The BIOS byte holds the number of the last row, so 24 means 25 rows.
    return rows_byte > 10 ? rows_byte + 1 : 25;
}

unsigned screen_columns_of(pc::Machine& machine) {
    uint16_t columns = machine.bios_word(pc::BDA_COLUMNS);
    if (columns < pc::SCREEN_COLUMNS)
        return pc::SCREEN_COLUMNS;
    // The upper limit keeps the last column, at most 254, within the byte that the BIOS scroll
    // call takes.
    return columns > 255 ? 255 : columns;
}

int extra_rows_of_screen(pc::Machine& machine) {
    int rows = screen_rows_of(machine);
    bool pc_screen =
        machine.bios_word(pc::BDA_COLUMNS) <= pc::SCREEN_COLUMNS && (rows == 25 || rows == 43 || rows == 50);
    if (pc_screen)
        return extra_rows_for_buffer_length(machine.bios_word(pc::BDA_SCREEN_BUFFER_LENGTH));
    // A 60-row screen gives 35 and a 24-row one -1.
    return rows - 25;
}

uint8_t extra_rows_for_buffer_length(uint16_t length) {
    // An 80 x 25 screen takes 4,000 bytes and falls below the first bound. Each bound belongs to
    // the larger mode: 6,880 gives 18 and 8,000 gives 25.
    if (length < BUFFER_43_ROWS)
        return 0;
    if (length < BUFFER_50_ROWS)
        return 18;
    if (length < BUFFER_BEYOND_50)
        return 25;
    return 28;
}

void select_rows(pc::Machine& machine, RowState& rows, uint8_t standard_video_mode, uint8_t text_attr) {
    if (standard_video_mode == 1 && rows.first_row_setup) {
        rows.extra_rows = 0;
        // Cleared only here, so 25 rows are forced once; later calls follow the screen as they
        // find it. While standard_video_mode is not 1 the flag stays set.
        rows.first_row_setup = false;
        enter_standard_rows(machine, rows, text_attr);
        return;
    }
    rows.extra_rows = extra_rows_of_screen(machine);
    if (rows.extra_rows == 0)
        enter_standard_rows(machine, rows, text_attr);
    else
        enter_extended_rows(machine, rows, text_attr);
}

void enter_standard_rows(pc::Machine& machine, RowState& rows, uint8_t text_attr) {
    // The result is not looked at: the tail runs in whatever mode the screen is then in.
    set_standard_mode(machine);
    common_tail(machine, rows, text_attr);
}

void enter_extended_rows(pc::Machine& machine, RowState& rows, uint8_t text_attr) {
    set_extended_rows(machine);
    common_tail(machine, rows, text_attr);
}

bool probe_crtc(pc::Machine& machine, uint16_t index_port) {
    uint16_t data_port = static_cast<uint16_t>(index_port + 1);
    machine.port_out(index_port, pc::CRTC_CURSOR_LOCATION_LOW);
    uint8_t original = machine.port_in(data_port);
    machine.port_out(data_port, PROBE_VALUE);
    short_delay();
    uint8_t echoed = machine.port_in(data_port);
    // The register holds the low half of the cursor's address, so the old value goes back whether
    // or not the probe succeeded.
    machine.port_out(data_port, original);
    return echoed == PROBE_VALUE;
}

bool set_standard_mode(pc::Machine& machine) {
    // The probe comes before any change to the BIOS data, so a false return leaves the mode and
    // the equipment byte as they were.
    if (!probe_crtc(machine, pc::PORT_CRTC_COLOUR))
        return false;
    uint8_t before = machine.bios_byte(pc::BDA_EQUIPMENT);
    set_equipment_video(machine, pc::EQUIPMENT_VIDEO_COLOUR_80);
    uint8_t ega_info = machine.bios_byte(pc::BDA_EGA_INFO);
    // Switching displays: the EGA is now the active one, or no longer is.
    if (machine.bios_byte(pc::BDA_EQUIPMENT) != before && ega_info != 0)
        machine.set_bios_byte(pc::BDA_EGA_INFO, static_cast<uint8_t>(ega_info ^ pc::EGA_INFO_NOT_ACTIVE));
    machine.bios_set_mode(pc::VIDEO_MODE_COLOUR_TEXT);
    return true;
}

bool set_extended_rows(pc::Machine& machine) {
    pc::EgaInfo info = machine.bios_ega_info();
    if (info.bl == 0x10)
        return false;  // no EGA or VGA BIOS answered
    // Two neighbouring switch settings share a row, so the lowest bit is dropped: 9 gives row 4,
    // colour, and 11 gives row 5, monochrome. The mask keeps the index within the eight rows.
    const SwitchRow& row = SWITCH_TABLE[(info.cl >> 1) & 0x07];
    if (row.mode == 0)
        return false;
    set_equipment_video(machine, row.equipment_bits);
    machine.bios_set_mode(row.mode);
    // The font must follow the mode set, which loads the mode's own font again; the smaller
    // characters are what bring the additional rows. The alternate print screen routine then
    // prints by the actual row count instead of a fixed 25.
    machine.bios_load_8x8_font();
    machine.bios_select_alternate_print_screen();
    return true;
}

void show_cursor(pc::Machine& machine, uint8_t row, uint8_t column) {
    machine.bios_set_cursor_position(machine.bios_get_mode().page, row, column);
    int screen_rows = screen_rows_of(machine);
    uint8_t start = 5;
    uint8_t end = 7;
    uint16_t index_port = machine.bios_word(pc::BDA_CRTC_PORT);
    if (index_port == pc::PORT_CRTC_MONOCHROME && screen_rows < 29) {
        start = 12;
        end = 13;
        // Any value from 29 to 44 would do here, as it leads to the direct register writes below.
        screen_rows = 42;  // the monochrome BIOS would scale the lines: set them directly
    }
    // Only the start line moves up: 5 becomes 2 and 12 becomes 6, while the end line stays.
    if (machine.bios_byte(pc::BDA_KEYBOARD_FLAGS) & pc::KEYBOARD_FLAG_INSERT)
        start = static_cast<uint8_t>(start / 2);
    if (screen_rows >= 29 && screen_rows <= 44) {
        write_crtc(machine, index_port, pc::CRTC_CURSOR_START, start);
        write_crtc(machine, index_port, pc::CRTC_CURSOR_END, end);
        // The BIOS has not seen the direct writes, so its record of the cursor shape is kept in
        // step: start 5 and end 7 are stored as 0507h.
        machine.set_bios_word(pc::BDA_CURSOR_TYPE, static_cast<uint16_t>((start << 8) | end));
    } else {
        machine.bios_set_cursor_type(start, end);
    }
}

// Bit 5 of the start line (20h) switches the cursor off.
void hide_cursor(pc::Machine& machine) { machine.bios_set_cursor_type(CURSOR_OFF, CURSOR_OFF); }

void set_blink(pc::Machine& machine, bool on) {
    uint8_t ega_info = machine.bios_byte(pc::BDA_EGA_INFO);
    // An active EGA or VGA changes blinking through the BIOS; other adapters have a mode control
    // port, four above the CRTC index port: 3D8h for 3D4h, 3B8h for 3B4h.
    if (ega_info != 0 && (ega_info & pc::EGA_INFO_NOT_ACTIVE) == 0) {
        machine.bios_set_blink(on);
        return;
    }
    uint8_t control = machine.bios_byte(pc::BDA_MODE_CONTROL);
    control = on ? static_cast<uint8_t>(control | pc::MODE_CONTROL_BLINK)
                 : static_cast<uint8_t>(control & ~pc::MODE_CONTROL_BLINK);
    machine.port_out(static_cast<uint16_t>(machine.bios_word(pc::BDA_CRTC_PORT) + 4), control);
    // The port cannot be read back, so the BIOS copy is the source for the next change and must
    // match what was sent.
    machine.set_bios_byte(pc::BDA_MODE_CONTROL, control);
}

void restore_screen_at_exit(pc::Machine& machine, const RowState& rows) {
    // The mode set comes first because it resets cursor and blinking, which the calls after it
    // then settle.
    if (rows.extra_rows != 0)
        set_extended_rows(machine);
    else
        set_standard_mode(machine);
    show_cursor(machine, 0, 0);
    set_blink(machine, true);
    machine.bios_set_cursor_position(machine.bios_get_mode().page, 0, 0);
}

}  // namespace console
