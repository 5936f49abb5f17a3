/*
 * Drives a modelled PC's video BIOS and checks the results in three places: the BIOS data area,
 * the I/O ports and the screen itself. Each test builds its own PcModel objects, for a chosen
 * adapter or with the defaults, so nothing is shared between tests. Within a test the state
 * carries on from call to call, and later expectations build on earlier ones, so the statements
 * cannot be reordered freely.
 */
#include "pc/model/pc_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pc;

// On EGA and VGA the rows byte holds the number of the last row, so 43 rows give 42, while MDA and
// CGA leave it 0. The buffer length is 80 cells of two bytes for each row with the taller screens,
// 43 * 160 = 6880 and 50 * 160 = 8000, but 4096 and not 4000 for 25 rows.
TEST(VideoBios, BufferLengthAndRowsByteAsTheBiosesKeepThem) {
    struct Case {
        Adapter adapter;
        uint8_t initial_rows;
        int rows;
        uint16_t buffer_length;
        uint8_t rows_byte;
    };
    const Case cases[] = {
        {Adapter::MDA, 25, 25, 4096, 0},  {Adapter::CGA, 25, 25, 4096, 0},  {Adapter::EGA, 25, 25, 4096, 24},
        {Adapter::EGA, 43, 43, 6880, 42}, {Adapter::VGA, 25, 25, 4096, 24}, {Adapter::VGA, 50, 50, 8000, 49},
        {Adapter::CGA, 50, 25, 4096, 0},  // no 8x8 font load without an EGA BIOS
    };
    for (const Case& c : cases) {
        PcModel m({.adapter = c.adapter, .initial_rows = c.initial_rows});
        // Multiplying by 100 keeps the row count in the last two digits, so a failure shows both
        // adapter and rows in one number.
        SCOPED_TRACE(int(c.adapter) * 100 + c.initial_rows);
        EXPECT_EQ(m.screen_rows(), c.rows);
        EXPECT_EQ(m.bios_word(BDA_SCREEN_BUFFER_LENGTH), c.buffer_length);
        EXPECT_EQ(m.bios_byte(BDA_ROWS), c.rows_byte);
    }
}

TEST(VideoBios, AdapterIdentityInTheDataArea) {
    PcModel mda({.adapter = Adapter::MDA});
    // Bits 4 and 5 give the initial video mode: both set for 80-column monochrome, only bit 5
    // (0x20) for 80-column colour, as the VGA has below.
    EXPECT_EQ(mda.bios_byte(BDA_EQUIPMENT) & 0x30, 0x30);
    EXPECT_EQ(mda.bios_word(BDA_CRTC_PORT), 0x3B4);
    EXPECT_EQ(mda.bios_byte(BDA_EGA_INFO), 0);
    EXPECT_EQ(mda.bios_get_mode().mode, 7);
    PcModel vga({.adapter = Adapter::VGA});
    EXPECT_EQ(vga.bios_byte(BDA_EQUIPMENT) & 0x30, 0x20);
    EXPECT_EQ(vga.bios_word(BDA_CRTC_PORT), 0x3D4);
    EXPECT_NE(vga.bios_byte(BDA_EGA_INFO), 0);
    // Bit 3 set would say that the EGA or VGA is not the active display.
    EXPECT_EQ(vga.bios_byte(BDA_EGA_INFO) & 0x08, 0);
    EXPECT_EQ(vga.bios_get_mode().mode, 3);
    EXPECT_EQ(vga.bios_ega_info().cl, 9);
    // BL goes into this call as 0x10, and finding it unchanged is how a program learns that no EGA
    // BIOS answered.
    EXPECT_EQ(PcModel({.adapter = Adapter::CGA}).bios_ega_info().bl, 0x10);
}

TEST(VideoBios, CrtcAnswersOnlyWhereTheAdapterHasIt) {
    // Selects CRTC register 0x0F, the low byte of the cursor address, at the index port and writes
    // it through the data port one above. That register can be read back, so 0x66 returns only
    // where the adapter answers at this port pair.
    auto echoes = [](PcModel& m, uint16_t port) {
        m.port_out(port, 0x0F);
        m.port_out(static_cast<uint16_t>(port + 1), 0x66);
        return m.port_in(static_cast<uint16_t>(port + 1)) == 0x66;
    };
    PcModel mda({.adapter = Adapter::MDA});
    EXPECT_FALSE(echoes(mda, 0x3D4));
    EXPECT_TRUE(echoes(mda, 0x3B4));
    PcModel cga({.adapter = Adapter::CGA});
    EXPECT_TRUE(echoes(cga, 0x3D4));
    EXPECT_FALSE(echoes(cga, 0x3B4));
    PcModel ega({.adapter = Adapter::EGA});
    EXPECT_TRUE(echoes(ega, 0x3D4));
    // Mode 7 is the monochrome mode, so the EGA's CRTC moves from 0x3D4 to 0x3B4, and the same two
    // probes now give the opposite answers.
    ega.bios_set_mode(7);
    EXPECT_FALSE(echoes(ega, 0x3D4));
    EXPECT_TRUE(echoes(ega, 0x3B4));
}

TEST(VideoBios, WriteWithRepeatCountStaysAtTheCursorAndClipsAtTheEnd) {
    PcModel m({.adapter = Adapter::CGA});
    m.bios_set_cursor_position(0, 24, 78);
    // Five cells are asked for, but only columns 78 and 79 are left on the last row; the other
    // three are dropped, and the cursor does not move.
    m.bios_write_char_attr('x', 0x1F, 5);
    EXPECT_EQ(m.cell(24, 78).character, 'x');
    EXPECT_EQ(m.cell(24, 79).attribute, 0x1F);
    EXPECT_EQ(m.cursor().row, 24);
    EXPECT_EQ(m.cursor().column, 78);
    m.bios_set_cursor_position(0, 3, 79);
    m.bios_write_char_attr('y', 0x70, 2);  // runs on into the next row
    EXPECT_EQ(m.cell(4, 0).character, 'y');
    std::vector<std::string> before;
    for (int row = 0; row < m.screen_rows(); ++row)
        before.push_back(m.row_text(row));
    m.bios_set_cursor_position(0, 60, 0);
    m.bios_write_char_attr('z', 0x70, 100);  // off the screen: nothing
    for (int row = 0; row < m.screen_rows(); ++row)
        EXPECT_EQ(m.row_text(row), before[static_cast<size_t>(row)]) << "row " << row;
}

TEST(VideoBios, ScrollUpDownAndBlank) {
    PcModel m;
    // Each row is filled with its own digit, so the first character of a row tells later where it
    // came from.
    for (uint8_t r = 0; r < 5; ++r) {
        m.bios_set_cursor_position(0, r, 0);
        m.bios_write_char_attr(static_cast<uint8_t>('0' + r), 0x07, 80);
    }
    // The window is rows 1 to 3. Rows 2 and 3 move up by one, row 3 is blanked with attribute
    // 0x1E, and row 4 stays because it lies outside.
    m.bios_scroll_up(1, 0x1E, 1, 0, 3, 79);
    EXPECT_EQ(m.row_text(1)[0], '2');
    EXPECT_EQ(m.row_text(2)[0], '3');
    EXPECT_EQ(m.cell(3, 5).character, ' ');
    EXPECT_EQ(m.cell(3, 5).attribute, 0x1E);
    EXPECT_EQ(m.row_text(4)[0], '4');
    // This starts from what the first scroll left, with '0' still in row 0. Two rows down puts it
    // in row 2 and blanks rows 0 and 1.
    m.bios_scroll_down(2, 0x07, 0, 0, 4, 79);
    EXPECT_EQ(m.row_text(2)[0], '0');
    EXPECT_EQ(m.row_text(0)[0], ' ');
    // A count of 0 blanks the whole window instead of moving it.
    m.bios_scroll_up(0, 0x70, 0, 0, 200, 200);  // window beyond the screen: clipped
    EXPECT_EQ(m.cell(24, 79).attribute, 0x70);
}

TEST(VideoBios, CursorShapeAndVisibility) {
    PcModel m;
    // Bit 5 of the start line, 0x20, switches the cursor off.
    m.bios_set_cursor_type(0x20, 0x20);
    EXPECT_FALSE(m.cursor().visible);
    m.bios_set_cursor_type(5, 7);
    EXPECT_TRUE(m.cursor().visible);
    EXPECT_FALSE(m.cursor().tall);
    m.bios_set_cursor_type(2, 7);
    EXPECT_TRUE(m.cursor().tall);
    // The start line is in the high byte and the end line in the low byte, so 2 and 7 read as
    // 0x0207.
    EXPECT_EQ(m.bios_word(BDA_CURSOR_TYPE), 0x0207);
}

TEST(VideoBios, BlinkThroughTheBiosOnEgaAndThePortOnCga) {
    PcModel vga;
    EXPECT_TRUE(vga.blink_enabled());
    vga.bios_set_blink(false);
    EXPECT_FALSE(vga.blink_enabled());
    // Setting a mode turns blinking on again, so a program that wants it off has to ask again
    // after each mode set.
    vga.bios_set_mode(3);
    EXPECT_TRUE(vga.blink_enabled());
    PcModel cga({.adapter = Adapter::CGA});
    cga.bios_set_blink(false);  // no such BIOS function there
    EXPECT_TRUE(cga.blink_enabled());
    // 0x09 leaves 80 columns and the video signal on but bit 5, the blink bit, clear.
    cga.port_out(0x3D8, 0x09);
    EXPECT_FALSE(cga.blink_enabled());
}
