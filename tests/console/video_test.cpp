/*
 * Sets up emulated PCs with different display adapters and checks the row count, video mode,
 * cursor and blinking that the video routines leave behind, both on the screen and in the BIOS
 * data area. select_rows records its choice in a RowState, which later calls and
 * restore_screen_at_exit take up again, so one RowState has to stay with one machine. Several
 * tests also check which way a change was made, through the BIOS or straight into the adapter's
 * ports.
 */
#include "host/linux/linux_pc.h"
#include "console/video.h"

#include <gtest/gtest.h>

using namespace console;

TEST(SelectRows, BufferLengthDecidesTheExtraRows) {
    // The lengths stand on both sides of each limit. A row takes 160 bytes, so 6,880 is 43 rows,
    // 18 more than 25, and 8,000 is 50 rows, 25 more.
    const struct {
        uint16_t length;
        uint8_t extra;
    } cases[] = {{4000, 0},  {6879, 0},  {6880, 18}, {7999, 18},
                 {8000, 25}, {8499, 25}, {8500, 28}, {0xFFFF, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(extra_rows_for_buffer_length(c.length), c.extra);
        host::LinuxPc m({.adapter = pc::Adapter::VGA});
        m.set_bios_word(pc::BDA_SCREEN_BUFFER_LENGTH, c.length);
        RowState rows;
        select_rows(m, rows, 0, 0x1E);
        EXPECT_EQ(rows.extra_rows, c.extra);
        // The page size follows the buffer length, while the screen's rows follow the adapter:
        // with a length of 6,880 a page has 41 rows, yet the VGA shows 50.
        EXPECT_EQ(rows.rows_per_page, 23 + c.extra);
        EXPECT_EQ(m.screen_rows(), c.extra == 0 ? 25 : 50);
    }
}

TEST(SelectRows, StandardVideoModeForcesTwentyFiveRowsOnlyOnce) {
    host::LinuxPc m({.adapter = pc::Adapter::VGA, .initial_rows = 50});
    RowState rows;
    // The third argument asks for the standard mode. It is obeyed while first_row_setup is still
    // set, and the call clears that flag, so the second call below finds the 50 rows although it
    // passes the same 1.
    select_rows(m, rows, 1, 0x1E);
    EXPECT_EQ(rows.extra_rows, 0);
    EXPECT_EQ(rows.rows_per_page, 23);
    EXPECT_EQ(m.screen_rows(), 25);
    EXPECT_FALSE(rows.first_row_setup);
    set_extended_rows(m);
    select_rows(m, rows, 1, 0x1E);  // later set-ups detect rows normally
    EXPECT_EQ(rows.extra_rows, 25);
}

TEST(SelectRows, FortyThreeRowEgaGivesFortyOneTextRows) {
    host::LinuxPc m({.adapter = pc::Adapter::EGA, .initial_rows = 43});
    RowState rows;
    select_rows(m, rows, 0, 0x1E);
    // Two of the screen's rows are not part of a page: 43 gives 41, just as 25 gives 23.
    EXPECT_EQ(rows.rows_per_page, 41);
    EXPECT_EQ(m.screen_rows(), 43);
}

TEST(SelectRows, CommonTailHidesCursorStopsBlinkAndBlanksTheTextWindow) {
    host::LinuxPc m({.adapter = pc::Adapter::CGA});
    // Every cell is filled first, so an attribute found later must come from the mode set or the
    // blanking and not from an untouched screen.
    for (int r = 0; r < 25; ++r) {
        m.bios_set_cursor_position(0, static_cast<uint8_t>(r), 0);
        m.bios_write_char_attr('x', 0x07, 80);
    }
    RowState rows;
    rows.extra_rows = 18;  // as the help screen enters 25 rows from 43
    enter_standard_rows(m, rows, 0x1E);
    // 23 + 18 gives 41 rows, more than the 25 this CGA shows, so the blanking has to stop at the
    // screen's end and not at the page's.
    EXPECT_EQ(rows.rows_per_page, 41);
    EXPECT_FALSE(m.cursor().visible);
    EXPECT_FALSE(m.blink_enabled());
    // The mode set cleared the screen; the blanking stopped at the last row.
    for (int r = 1; r < 25; ++r)
        EXPECT_EQ(m.cell(r, 40).attribute, 0x1E) << r;
    // Row 0 lies above the text window and keeps the normal attribute.
    EXPECT_EQ(m.cell(0, 0).attribute, 0x07);
}

TEST(SetStandardMode, FailsWithoutAColourCrtcAndChangesNothing) {
    host::LinuxPc m({.adapter = pc::Adapter::MDA});
    m.bios_set_cursor_position(0, 0, 0);
    // The "q" is a marker: a mode set would clear the screen and remove it.
    m.bios_write_char_attr('q', 0x07, 1);
    uint8_t equipment = m.bios_byte(pc::BDA_EQUIPMENT);
    EXPECT_FALSE(set_standard_mode(m));
    EXPECT_EQ(m.bios_byte(pc::BDA_EQUIPMENT), equipment);
    EXPECT_EQ(m.cell(0, 0).character, 'q');
    EXPECT_EQ(m.bios_get_mode().mode, 7);
}

TEST(SetStandardMode, EquipmentBitsAndTheEgaActiveBit) {
    host::LinuxPc m({.adapter = pc::Adapter::EGA});
    m.set_bios_byte(pc::BDA_EQUIPMENT, 0x31);  // as left by a monochrome display
    EXPECT_TRUE(set_standard_mode(m));
    // Bits 4 and 5 name the display. 31h has both set for monochrome, and 21h leaves only bit 5,
    // for 80-column colour.
    EXPECT_EQ(m.bios_byte(pc::BDA_EQUIPMENT), 0x21);
    EXPECT_EQ(m.bios_byte(pc::BDA_EGA_INFO) & 0x08, 0x08);  // inverted once
    // The first call changed the equipment byte and inverted bit 3 of the EGA byte along with it.
    // This call finds the equipment byte already right, and a second inversion would undo the
    // first.
    EXPECT_TRUE(set_standard_mode(m));
    EXPECT_EQ(m.bios_byte(pc::BDA_EGA_INFO) & 0x08, 0x08);  // unchanged byte: no inversion
    EXPECT_EQ(m.bios_get_mode().mode, 3);
}

TEST(SetExtendedRows, SwitchSettingTable) {
    // The switch setting tells which display is attached: 2, 3, 8 and 9 lead to colour mode 3, and
    // 4, 5, 10 and 11 to monochrome mode 7. The other settings are refused and leave 25 rows;
    // their mode of 0 is not checked.
    const struct {
        uint8_t setting;
        bool ok;
        uint8_t mode;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, 3},   {3, true, 3},  {4, true, 7},
                 {5, true, 7},  {6, false, 0}, {7, false, 0},  {8, true, 3},  {9, true, 3},
                 {10, true, 7}, {11, true, 7}, {12, false, 0}, {15, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.setting));
        host::LinuxPc m({.adapter = pc::Adapter::EGA, .ega_switch_setting = c.setting});
        EXPECT_EQ(set_extended_rows(m), c.ok);
        if (c.ok) {
            EXPECT_EQ(m.bios_get_mode().mode, c.mode);
            EXPECT_EQ(m.bios_byte(pc::BDA_EQUIPMENT) & 0x30, c.mode == 3 ? 0x20 : 0x30);
            EXPECT_EQ(m.screen_rows(), 43);
            EXPECT_TRUE(m.alternate_print_screen());
        } else {
            EXPECT_EQ(m.screen_rows(), 25);
        }
    }
    host::LinuxPc cga({.adapter = pc::Adapter::CGA});
    EXPECT_FALSE(set_extended_rows(cga));
    host::LinuxPc vga({.adapter = pc::Adapter::VGA});
    EXPECT_TRUE(set_extended_rows(vga));
    EXPECT_EQ(vga.screen_rows(), 50);
}

TEST(ShowCursor, ShapePerAdapterAndRowMode) {
    const struct {
        pc::Adapter adapter;
        uint8_t rows;
        bool insert;
        uint8_t start, end;
        bool direct;  // written into the CRTC, not through function 01h
        const char* what;
    } cases[] = {
        {pc::Adapter::MDA, 25, false, 12, 13, true, "monochrome 25 rows"},
        {pc::Adapter::MDA, 25, true, 6, 13, true, "monochrome, insert"},
        {pc::Adapter::CGA, 25, false, 5, 7, false, "colour 25 rows"},
        {pc::Adapter::CGA, 25, true, 2, 7, false, "colour, insert"},
        {pc::Adapter::VGA, 50, false, 5, 7, false, "VGA 50 rows"},
        {pc::Adapter::VGA, 50, true, 2, 7, false, "VGA 50 rows, insert"},
        {pc::Adapter::EGA, 43, false, 5, 7, true, "EGA 43 rows"},
        {pc::Adapter::EGA, 43, true, 2, 7, true, "EGA 43 rows, insert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::LinuxPc m({.adapter = c.adapter, .initial_rows = c.rows});
        // Bit 7 of the keyboard flags is the Insert state, which makes the cursor taller by an
        // earlier start line.
        if (c.insert)
            m.set_bios_byte(pc::BDA_KEYBOARD_FLAGS, 0x80);
        // Hiding comes first, so a visible cursor at the end is the work of show_cursor. The index
        // is reset only after this call, so that nothing but show_cursor can change it before it
        // is read back.
        hide_cursor(m);
        // Function 01h would also write 60h; the direct path writes 60h
        // itself, so tell the paths apart by the CRTC index left selected.
        m.port_out(m.bios_word(pc::BDA_CRTC_PORT), 0x00);
        show_cursor(m, 7, 9);
        pc::CursorState cursor = m.cursor();
        EXPECT_EQ(cursor.start_line, c.start);
        EXPECT_EQ(cursor.end_line, c.end);
        // The start line is in the high byte and the end line in the low one: 12 and 13 give
        // 0C0Dh.
        EXPECT_EQ(m.bios_word(pc::BDA_CURSOR_TYPE), (c.start << 8) | c.end);
        EXPECT_TRUE(cursor.visible);
        EXPECT_EQ(cursor.tall, c.insert);
        EXPECT_EQ(cursor.row, 7);
        EXPECT_EQ(cursor.column, 9);
        EXPECT_EQ(m.port_in(m.bios_word(pc::BDA_CRTC_PORT)) == pc::CRTC_CURSOR_END, c.direct);
    }
}

TEST(SetBlink, BiosOnEgaAndVgaPortOnCgaAndMda) {
    for (pc::Adapter adapter : {pc::Adapter::MDA, pc::Adapter::CGA, pc::Adapter::EGA, pc::Adapter::VGA}) {
        SCOPED_TRACE(int(adapter));
        host::LinuxPc m({.adapter = adapter});
        set_blink(m, false);
        EXPECT_FALSE(m.blink_enabled());
        bool ega = adapter == pc::Adapter::EGA || adapter == pc::Adapter::VGA;
        // Bit 5 is the blink bit in the BIOS's copy of the mode-control register. It goes to 0 on
        // the port path and stays set on EGA and VGA, where the BIOS is asked instead.
        EXPECT_EQ(m.bios_byte(pc::BDA_MODE_CONTROL) & 0x20, ega ? 0x20 : 0);
        set_blink(m, true);
        EXPECT_TRUE(m.blink_enabled());
    }
    // An EGA that is not the active display (bit 3 of 87h): the other
    // adapter's mode-control register and the copy at 65h, not the BIOS.
    host::LinuxPc m({.adapter = pc::Adapter::EGA});
    m.set_bios_byte(pc::BDA_EGA_INFO, static_cast<uint8_t>(m.bios_byte(pc::BDA_EGA_INFO) | 0x08));
    set_blink(m, false);
    EXPECT_EQ(m.bios_byte(pc::BDA_MODE_CONTROL) & 0x20, 0);
    EXPECT_TRUE(m.blink_enabled());  // the EGA's own blinking was not asked
    // Switching blinking on takes the same path, so the bit cleared above comes back in the copy.
    set_blink(m, true);
    EXPECT_EQ(m.bios_byte(pc::BDA_MODE_CONTROL) & 0x20, 0x20);
}

TEST(ExitSequence, RestoresTheRowModeCursorAndBlink) {
    host::LinuxPc m({.adapter = pc::Adapter::VGA, .initial_rows = 50});
    RowState rows;
    select_rows(m, rows, 0, 0x1E);
    // The RowState filled by select_rows is passed on, and the 50 rows the machine started with
    // must still be there afterwards.
    restore_screen_at_exit(m, rows);
    EXPECT_EQ(m.screen_rows(), 50);
    EXPECT_TRUE(m.cursor().visible);
    EXPECT_EQ(m.cursor().row, 0);
    EXPECT_EQ(m.cursor().column, 0);
    EXPECT_TRUE(m.blink_enabled());
}
