// Bodies that do nothing yet, so the tree links while the spine is built;
// each moves to its own file as it is written.
#include "viewer/colour/colour_commands.h"
#include "viewer/colour/row_rendering.h"
#include "viewer/core/navigation.h"
#include "viewer/core/page_index.h"
#include "viewer/core/program_file.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/start_up.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

// Lets callers of the viewer's commands, drawing, page index and start-up link against bodies that
// mostly ignore their arguments. What does work here goes through Viewer: quit_command sets
// run_state, and the two indicator setters write into key_legend, which bookmark_exists reads
// back.
void line_up(Viewer&) {}
void line_down(Viewer&) {}
void page_up(Viewer&) {}
void page_down(Viewer&) {}
void go_home(Viewer&) {}
void go_end(Viewer&) {}
void scroll_left(Viewer&) {}
void scroll_right(Viewer&) {}
void column_one(Viewer&) {}
void recompute_top_line(Viewer&) {}
// Only marks the state: main_loop tests run_state at the top of its next pass, so the current pass
// finishes and run_viewer can still go on to shut_down.
void quit_command(Viewer& viewer) { viewer.run_state = RUN_QUIT; }

void toggle_hues(Viewer&) {}
void step_colour(Viewer&, std::uint16_t) {}
void default_colours(Viewer&) {}

void draw_rows(Viewer&, unsigned, unsigned) {}
unsigned write_text(Viewer&, const std::uint8_t*, std::size_t, std::uint8_t, unsigned, unsigned column) {
    // Nothing was written, so the next free column is the one passed in: 12 gives 12.
    return column;
}

void clear_row(Viewer&, unsigned, std::uint8_t) {}
void write_string(Viewer&, unsigned, unsigned, std::uint8_t, const char*) {}
void show_on_row(Viewer&, unsigned, const char*) {}
void show_message(Viewer&, const char*) {}
void redraw_frame_lines(Viewer&) {}
void update_title(Viewer&) {}
void clear_text_window(Viewer&) {}
void scroll_text_up(Viewer&) {}
void scroll_text_down(Viewer&) {}
void redraw_page(Viewer&) {}
void scroll_in_below(Viewer&) {}
void scroll_in_above(Viewer&) {}
void pad_text(std::uint8_t*, unsigned, std::uint8_t) {}
void init_title_line(Viewer&) {}
void init_key_legend(Viewer&) {}
// Changes the stored legend only; the screen keeps the old byte until the legend is drawn again.
void set_hue_indicator(Viewer& viewer, std::uint8_t indicator) {
    viewer.key_legend[HUE_INDICATOR_COLUMN] = indicator;
}
// Reads exactly two characters, needing no zero byte, into columns 52 and 53.
void set_bookmark_indicator(Viewer& viewer, const char two_characters[2]) {
    viewer.key_legend[BOOKMARK_INDICATOR_COLUMN] = static_cast<std::uint8_t>(two_characters[0]);
    viewer.key_legend[BOOKMARK_INDICATOR_COLUMN + 1] = static_cast<std::uint8_t>(two_characters[1]);
}
// The first indicator column alone decides: 'J' means yes, a blank no. A zero byte also counts as
// yes, so the legend must be filled beforehand.
bool bookmark_exists(const Viewer& viewer) { return viewer.key_legend[BOOKMARK_INDICATOR_COLUMN] != ' '; }

Line read_line(Viewer&) { return Line{}; }
void build_page_index(Viewer&) {}
void seek_top_line(Viewer&) {}
std::uint32_t page_of_offset(const Viewer&, std::uint64_t) { return 0; }
void reset_page_index(Viewer&) {}

void save_settings(Viewer&) {}

int run_viewer(pc::Machine&) { return 0; }
void initialise_viewer(Viewer&) {}
void main_loop(Viewer&) {}
void dispatch_key(Viewer&, unsigned) {}

}  // namespace viewer
