#include "host/screen_painter.h"

#include <algorithm>

namespace host {

ScreenImage capture_screen(const pc::PcModel& machine) {
    ScreenImage image;
    image.rows = std::clamp(machine.screen_rows(), 1, pc::MAX_SCREEN_ROWS);
    for (int r = 0; r < image.rows; ++r) {
        for (int c = 0; c < pc::SCREEN_COLUMNS; ++c)
            image.cells[r][c] = machine.cell(r, c);
    }
    image.cursor = machine.cursor();
    image.blink = machine.blink_enabled();
    return image;
}

}  // namespace host
