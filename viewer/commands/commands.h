// The viewer's commands beyond movement and colour: find, find-line and
// bookmarks, tabs, help, printing, screen rows, and the keystroke parameter.
// Each handler is reached through the CommandTable (viewer/main/command_table.h)
// and redraws what it changed.
#pragma once

namespace viewer {

struct Viewer;

// Quit (Q, Escape): leave the main loop, nothing else.
void quit_command(Viewer& viewer);

// Find (F, Alt+F, N, P).
void find_command(Viewer& viewer);
void find_plain_command(Viewer& viewer);
void find_next_command(Viewer& viewer);
void find_prev_command(Viewer& viewer);
// Find from here, by pattern (/), and the marks it leaves taken away (Alt+U).
void find_here_command(Viewer& viewer);
void clear_marks_command(Viewer& viewer);

// Find-line and bookmarks (L, Alt+L, B, J, W).
void find_line_command(Viewer& viewer);
void return_mark_command(Viewer& viewer);
void set_bookmark_command(Viewer& viewer);
void jump_bookmark_command(Viewer& viewer);
void swap_bookmark_command(Viewer& viewer);

// Tabs (S, T).
void tab_size_command(Viewer& viewer);
void tabs_toggle_command(Viewer& viewer);

// Help (?).
void help_command(Viewer& viewer);

// Printing (Alt+P, Alt+T). line_down calls print_top_line_command while
// top_line_printing is not 0.
void print_document_command(Viewer& viewer);
void print_top_line_command(Viewer& viewer);

// Follow the end of a growing file (Ctrl+F).
void follow_command(Viewer& viewer);

// Screen rows (R).
void rows_command(Viewer& viewer);

// Notes the screen's size as the one the page index is built for.
void note_screen_layout(Viewer& viewer);
// Whether the screen's size differs from the one noted (a resized terminal).
bool screen_size_changed(Viewer& viewer);
// Lays the view out again for a screen that changed size, as R does, but in
// the row mode in force and with the top line and the sideways position
// kept; bookmarks and the return mark, which name pages of the old size,
// are dropped, and the find state, which holds offsets and a line number,
// stays.
void follow_screen_size(Viewer& viewer);

// The keystroke parameter: the command tail from its second argument on is
// queued into the BIOS keyboard buffer; sets run_state to RUN_KEYS_QUEUED or
// RUN_BAD_KEYS. Called by run_viewer before initialise_viewer.
void queue_keystrokes(Viewer& viewer);

}  // namespace viewer
