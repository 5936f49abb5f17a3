#include "host/terminal/cp437.h"
#include "host/terminal/screen_painter.h"
#include "host/terminal/shown_character.h"

#include "pc/bios_data.h"
#include "pc/model/utf8_text.h"

#include <algorithm>

namespace host {

namespace {

// Places one character of a UTF-8 row at `out` in the terminal's columns:
// a wide one in two cells (the second covered by it), a combining mark on
// the character before it (composed with it where Unicode has the
// composition, else left off), any other in one cell. Returns the next
// free column.
int place_character(char32_t code, std::uint8_t attribute, int out, ScreenImage& image, int r) {
    const int columns = image.columns;
    if (is_control_character(code))
        code = REPLACEMENT_GLYPH;
    const int width = character_columns(code);
    if (width == 0 && code != REPLACEMENT_GLYPH) {
        int base = out - 1;
        if (base > 0 && image.at(r, base).glyph == COVERED_GLYPH)
            --base;
        if (base < 0)
            return out;
        if (const char32_t composed = composed_character(image.at(r, base).glyph, code); composed != 0)
            image.at(r, base).glyph = composed;
        return out;
    }
    if (width == 2) {
        if (out + 1 >= columns) {
            image.at(r, out) = ScreenCell{CUT_WIDE_MARKER, attribute};
            return out + 1;
        }
        image.at(r, out) = ScreenCell{code, attribute};
        image.at(r, out + 1) = ScreenCell{COVERED_GLYPH, attribute};
        return out + 2;
    }
    image.at(r, out) = ScreenCell{one_cell_glyph(code), attribute};
    return out + 1;
}

// One row of a UTF-8 text: the bytes of each character, which fill several
// cells, show as its glyph in the columns it takes; the rest of the row
// moves left, and its end is filled with blanks in the row's last
// attribute. Bytes that start no character (and the PC's control glyphs)
// show as code page 437 glyphs; a character the row's end cuts shows as
// the marker of a cut. Gives the shown column of each cell of the row in
// `shown_at`.
void capture_utf8_row(const pc::PcModel& machine, int r, ScreenImage& image, std::vector<int>& shown_at) {
    const int columns = image.columns;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
        bytes[static_cast<std::size_t>(c)] = machine.cell(r, c).character;
    shown_at.assign(static_cast<std::size_t>(columns) + 1, 0);
    int out = 0;
    for (int c = 0; c < columns;) {
        const pc::Cell cell = machine.cell(r, c);
        const pc::Utf8Char ch = cell.character >= 0x80
                                    ? pc::utf8_char(bytes.data() + c, static_cast<std::size_t>(columns - c))
                                    : pc::Utf8Char{};
        const int length = ch.length > 1 ? static_cast<int>(ch.length) : ch.incomplete ? columns - c : 1;
        for (int k = 0; k < length; ++k)
            shown_at[static_cast<std::size_t>(c + k)] = out;
        if (ch.length > 1)
            out = place_character(ch.code, cell.attribute, out, image, r);
        else
            image.at(r, out++) = ScreenCell{
                ch.incomplete ? CUT_WIDE_MARKER : CP437_TO_UNICODE[cell.character], cell.attribute};
        c += length;
    }
    shown_at[static_cast<std::size_t>(columns)] = out;
    const std::uint8_t tail = machine.cell(r, columns - 1).attribute;
    for (; out < columns; ++out)
        image.at(r, out) = ScreenCell{U' ', tail};
}

}  // namespace

ScreenImage capture_screen(const pc::PcModel& machine) {
    ScreenImage image(std::max(machine.screen_rows(), 1), std::max(machine.screen_columns(), 1));
    image.cursor = machine.cursor();
    std::vector<int> shown_at;
    for (int r = 0; r < image.rows; ++r) {
        if (machine.utf8_text()) {
            capture_utf8_row(machine, r, image, shown_at);
            if (r == image.cursor.row && image.cursor.column < shown_at.size())
                image.cursor.column = static_cast<std::uint8_t>(shown_at[image.cursor.column]);
            continue;
        }
        for (int c = 0; c < image.columns; ++c) {
            // The glyph of each cell: its character in the PC's own set.
            const pc::Cell cell = machine.cell(r, c);
            image.at(r, c) = ScreenCell{CP437_TO_UNICODE[cell.character], cell.attribute};
        }
    }
    image.blink = machine.blink_enabled();
    image.monochrome = machine.bios_get_mode().mode == pc::VIDEO_MODE_MONOCHROME_TEXT;
    return image;
}

}  // namespace host
