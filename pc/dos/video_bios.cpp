// Interrupt 10h, the BIOS data area and the adapter ports on real DOS.
#include "pc/dos/real_mode.h"
#include "pc/machine.h"

namespace pc {

using dos::video_call;

namespace {

// Joins two bytes into one 16-bit register image, high half first: pair(0x06, 3) is 0603h, that is
// AH = 06h and AL = 3.
std::uint16_t pair(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}

}  // namespace

// The pointer counts from the base of DS, so a segment below DS wraps: with DS at 1000h, segment
// 0040h becomes FFFF0400h, and adding the base 10000h brings it round to linear 400h.
std::uint8_t* Machine::memory(std::uint16_t segment) { return dos::segment_pointer(segment); }
const std::uint8_t* Machine::memory(std::uint16_t segment) const { return dos::segment_pointer(segment); }

std::uint8_t Machine::bios_byte(std::uint16_t offset) const { return memory(BIOS_DATA_SEGMENT)[offset]; }

std::uint16_t Machine::bios_word(std::uint16_t offset) const {
    const std::uint8_t* bda = memory(BIOS_DATA_SEGMENT);
    return pair(bda[offset + 1], bda[offset]);
}

void Machine::set_bios_byte(std::uint16_t offset, std::uint8_t value) {
    memory(BIOS_DATA_SEGMENT)[offset] = value;
}

// Stores the low byte first, the order in which bios_word puts the two together again.
void Machine::set_bios_word(std::uint16_t offset, std::uint16_t value) {
    std::uint8_t* bda = memory(BIOS_DATA_SEGMENT);
    bda[offset] = static_cast<std::uint8_t>(value);
    bda[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Machine::bios_set_mode(std::uint8_t mode) { video_call(mode); }

// The lines travel in CH and CL: start 6 and end 7 make CX 0607h.
void Machine::bios_set_cursor_type(std::uint8_t start, std::uint8_t end) {
    video_call(0x0100, 0, pair(start, end));
}

void Machine::bios_set_cursor_position(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
    video_call(0x0200, pair(page, 0), 0, pair(row, column));
}

// A count of 0 lines blanks the whole window. The corners are inclusive, and the attribute fills
// the rows that are cleared.
void Machine::bios_scroll_up(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                             std::uint8_t bottom, std::uint8_t right) {
    video_call(pair(0x06, lines), pair(attribute, 0), pair(top, left), pair(bottom, right));
}

void Machine::bios_scroll_down(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top,
                               std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    video_call(pair(0x07, lines), pair(attribute, 0), pair(top, left), pair(bottom, right));
}

// Writes count copies from the cursor on and leaves the cursor where it was, so a caller moves it
// separately.
void Machine::bios_write_char_attr(std::uint8_t character, std::uint8_t attribute, std::uint16_t count,
                                   std::uint8_t page) {
    video_call(pair(0x09, character), pair(page, attribute), count);
}

// The BIOS answers with the mode in AL, the columns in AH and the active page in BH.
VideoModeInfo Machine::bios_get_mode() const {
    const dos::Regs r = video_call(0x0F00);
    return {static_cast<std::uint8_t>(r.ax), static_cast<std::uint8_t>(r.ax >> 8),
            static_cast<std::uint8_t>(r.bx >> 8)};
}

// With 1, attribute bit 7 blinks; with 0 it gives a bright background.
void Machine::bios_set_blink(bool on) { video_call(0x1003, on ? 1 : 0); }

// After loading the 8x8 font, IBM's EGA and VGA BIOSes set the page length
// (0040:004C) to the new screen's bytes; DOSBox 0.74 leaves it at 1000h,
// and the viewer measures its rows by that word. Mend it as they do.
void Machine::bios_load_8x8_font() {
    // The font goes first, because the BIOS then updates the row count read below.
    video_call(0x1112, 0);
    // The BIOS keeps the last row's number, so 42 stands for 43 rows; at 80 columns that is 43 *
    // 80 * 2 = 6880 bytes, more than the 4096 of 1000h.
    const std::uint16_t rows = static_cast<std::uint16_t>(bios_byte(BDA_ROWS) + 1);
    const std::uint16_t page_bytes = static_cast<std::uint16_t>(rows * bios_word(BDA_COLUMNS) * 2);
    // Only a word that is too small is raised; a larger one from the BIOS stays, as does the word
    // of a 25-row screen.
    if (rows > 25 && bios_word(BDA_SCREEN_BUFFER_LENGTH) < page_bytes)
        set_bios_word(BDA_SCREEN_BUFFER_LENGTH, page_bytes);
}

// BL = 10h on entry selects this query within function 12h; the answers come back in BX and CX.
EgaInfo Machine::bios_ega_info() const {
    const dos::Regs r = video_call(0x1200, 0x0010);
    return {static_cast<std::uint8_t>(r.bx >> 8), static_cast<std::uint8_t>(r.bx),
            static_cast<std::uint8_t>(r.cx >> 8), static_cast<std::uint8_t>(r.cx)};
}

void Machine::bios_select_alternate_print_screen() { video_call(0x1200, 0x0020); }

// The constraints place the port in DX, the form that reaches ports above FFh, and volatile keeps
// reads whose value goes unused, since reading a port can itself change the adapter.
std::uint8_t Machine::port_in(std::uint16_t port) {
    std::uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "d"(port));
    return value;
}

void Machine::port_out(std::uint16_t port, std::uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "d"(port));
}

}  // namespace pc
