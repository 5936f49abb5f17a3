#include "host/terminal/cp437.h"
#include "host/terminal/screen_painter.h"

#include "pc/bios_data.h"
#include "pc/model/utf8_text.h"

#include <algorithm>

namespace host {

namespace {

// A character the painter can place in one column: one that takes none
// (a combining mark, a joiner) or two (East Asian wide, most emoji) shows
// as the replacement character instead.
char32_t one_column_glyph(char32_t code) {
    const bool zero_width = (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
                            (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x200B && code <= 0x200F) ||
                            (code >= 0x20D0 && code <= 0x20FF) || (code >= 0xFE00 && code <= 0xFE0F) ||
                            (code >= 0xFE20 && code <= 0xFE2F) || code == 0x00AD;
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x1F300 && code <= 0x1FAFF) ||
                      (code >= 0x20000 && code <= 0x3FFFD);
    return zero_width || wide ? U'\uFFFD' : code;
}

// One row of a UTF-8 text: the bytes of each character, which fill several
// cells, show as its glyph in one; the rest of the row moves left, and its
// end is filled with blanks in the row's last attribute. Bytes that start
// no character (and the PC's control glyphs) show as code page 437 glyphs.
// Gives the shown column of each cell of the row in `shown_at`.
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
        const int length = ch.length > 1 ? static_cast<int>(ch.length) : 1;
        const char32_t glyph = ch.length > 1 ? one_column_glyph(ch.code) : CP437_TO_UNICODE[cell.character];
        for (int k = 0; k < length; ++k)
            shown_at[static_cast<std::size_t>(c + k)] = out;
        image.at(r, out++) = ScreenCell{glyph, cell.attribute};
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
