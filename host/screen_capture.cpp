/*
 * Copies the modelled PC's text screen into an image the painter can draw: each cell's character
 * byte becomes a Unicode code point beside its attribute, and the cursor, blink setting and a
 * monochrome flag go with it.
 */
#include "host/cp437.h"
#include "host/screen_painter.h"

#include "pc/bios_data.h"

#include <algorithm>

namespace host {

ScreenImage capture_screen(const pc::PcModel& machine) {
    ScreenImage image(std::max(machine.screen_rows(), 1), std::max(machine.screen_columns(), 1));
    for (int r = 0; r < image.rows; ++r) {
        for (int c = 0; c < image.columns; ++c) {
            // The glyph of each cell: its character in the PC's own set.
            const pc::Cell cell = machine.cell(r, c);
            image.at(r, c) = ScreenCell{CP437_TO_UNICODE[cell.character], cell.attribute};
        }
    }
    image.cursor = machine.cursor();
    image.blink = machine.blink_enabled();
    image.monochrome = machine.bios_get_mode().mode == pc::VIDEO_MODE_MONOCHROME_TEXT;
    return image;
}

}  // namespace host
