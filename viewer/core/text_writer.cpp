// The text writer: tab expansion, the hidden left part and the graphics
// attribute, for rows and frame text alike.
#include "viewer/core/text_writer.h"

#include "console/video.h"
#include "settings/settings_block.h"
#include "viewer/core/screen_cells.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

constexpr std::uint8_t TAB = 0x09;

// The graphic characters: control codes except TAB (and NUL), and 7Fh up.
bool is_graphic(std::uint8_t c) { return (c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x1F) || c >= 0x7F; }

// In a UTF-8 text a character shows in the cell of its first byte, in that
// byte's attribute. The first bytes of letters (C2h to DFh, E0h to EFh but
// E2h, F0h up: Latin, Greek, Cyrillic, the scripts of Asia, emoji) are no
// graphic characters; E2h begins one from its second byte 86h on (arrows,
// mathematical and technical signs, box drawing, blocks, shapes, symbols,
// dingbats), and not before it (punctuation such as dashes and quotes,
// currency signs). Other bytes keep their rule.
bool is_utf8_graphic(const std::uint8_t* text, std::size_t count, std::size_t i) {
    std::uint8_t c = text[i];
    if (c < 0xC2 || c > 0xF4) {
        return is_graphic(c);
    }
    if (c != 0xE2) {
        return false;
    }
    return i + 1 >= count || text[i + 1] >= 0x86;
}

}  // namespace

void start_row_text(Viewer& viewer, bool has_graphics_attr, std::uint8_t graphics_attr) {
    viewer.writer.logical_column = 0;
    viewer.writer.right_edge = console::screen_columns_of(viewer.machine);
    viewer.writer.has_graphics_attr = has_graphics_attr;
    viewer.writer.graphics_attr = graphics_attr;
}

void start_frame_text(Viewer& viewer) {
    // Counting from the hidden part's edge, none of the frame's characters
    // falls into it.
    viewer.writer.logical_column = viewer.view.horizontal_offset;
    viewer.writer.has_graphics_attr = false;
    viewer.writer.right_edge = SCREEN_COLUMNS;
}

unsigned write_text(Viewer& viewer, const std::uint8_t* text, std::size_t count, std::uint8_t attr,
                    unsigned row, unsigned column) {
    TextWriter& writer = viewer.writer;
    const std::uint32_t hidden = viewer.view.horizontal_offset;
    const unsigned tab_size = viewer.settings.tab_size;
    const bool expand_tabs = viewer.commands.tabs_expanded == 1;
    unsigned screen_column = column;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t glyph = text[i];
        std::uint32_t width = 1;
        bool expanded_tab = glyph == TAB && expand_tabs;
        if (expanded_tab) {
            glyph = ' ';
            width = tab_size == 0 ? 0 : tab_size - (writer.logical_column % tab_size);
        }
        if (writer.logical_column < hidden) {
            std::uint32_t hidden_left = hidden - writer.logical_column;
            if (width <= hidden_left) {
                writer.logical_column += width;
                continue;
            }
            // A tab that straddles the left edge: only its part right of the
            // edge is drawn.
            width -= hidden_left;
            writer.logical_column = hidden;
        }
        if (width == 0) {
            continue;
        }
        // Only a row with a graphics attribute asks which characters are
        // graphic: the UTF-8 rule looks at the next byte too.
        std::uint8_t cell_attr = attr;
        if (writer.has_graphics_attr && !expanded_tab &&
            (viewer.text_utf8 ? is_utf8_graphic(text, count, i) : is_graphic(glyph))) {
            cell_attr = writer.graphics_attr;
        }
        if (screen_column < writer.right_edge) {
            unsigned room = writer.right_edge - screen_column;
            put_cells(viewer, row, screen_column, glyph, cell_attr,
                      width < room ? static_cast<unsigned>(width) : room);
        }
        screen_column += width;
        writer.logical_column += width;
        if (screen_column >= writer.right_edge) {
            break;
        }
    }
    return screen_column;
}

}  // namespace viewer
