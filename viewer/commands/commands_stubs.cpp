// Handlers that do nothing yet; each moves to its own file as it is built.
#include "viewer/commands/commands.h"

namespace viewer {

void find_command(Viewer&) {}
void find_plain_command(Viewer&) {}
void find_next_command(Viewer&) {}
void find_prev_command(Viewer&) {}
void find_line_command(Viewer&) {}
void return_mark_command(Viewer&) {}
void set_bookmark_command(Viewer&) {}
void jump_bookmark_command(Viewer&) {}
void swap_bookmark_command(Viewer&) {}
void tab_size_command(Viewer&) {}
void tabs_toggle_command(Viewer&) {}
void help_command(Viewer&) {}
void print_document_command(Viewer&) {}
void print_top_line_command(Viewer&) {}
void rows_command(Viewer&) {}
void queue_keystrokes(Viewer&) {}

}  // namespace viewer
