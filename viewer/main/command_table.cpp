#include "viewer/main/command_table.h"

#include "console/keyboard.h"
#include "viewer/drawing/colour_commands.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/navigation.h"
#include "viewer/commands/pager_keys.h"

namespace viewer {

namespace {

// Row order matters only where a key could appear twice; it never does, but
// the search still takes the first row, as the table always did.
constexpr CommandEntry ROWS[] = {
    {console::KEY_UP, line_up},
    {console::KEY_DOWN, line_down},
    {console::KEY_PAGE_DOWN, page_down},
    {console::KEY_PAGE_UP, page_up},
    {console::KEY_LEFT, scroll_left},
    {console::KEY_RIGHT, scroll_right},
    {console::KEY_HOME, go_home},
    {console::KEY_END, go_end},
    {'q', quit_command},
    {'f', find_command},
    {console::KEY_ALT_F, find_plain_command},
    {'n', find_next_command},
    {'p', find_prev_command},
    {console::KEY_ESCAPE, quit_command},
    {'<', column_one},
    {'h', toggle_hues},
    {'s', tab_size_command},
    {'t', tabs_toggle_command},
    {'?', help_command},
    {'b', set_bookmark_command},
    {'j', jump_bookmark_command},
    {'w', swap_bookmark_command},
    {console::KEY_ALT_P, print_document_command},
    {console::KEY_F9, default_colours},
    {'r', rows_command},
    {console::KEY_ALT_T, print_top_line_command},
    {'l', find_line_command},
    {console::KEY_ALT_L, return_mark_command},
    // Keys the table left free, as other pagers have them: Space pages down,
    // the slash finds from here by pattern, and Alt+U (Esc U) takes the
    // marks of that search away.
    {' ', page_down},
    {'/', find_here_command},
    {console::KEY_CTRL_F, follow_command},
    {console::KEY_ALT_U, clear_marks_command},
    // Keys of other pagers, on keys the table left free: k a line up, d and
    // u half a page, > the end of the longest line shown. (g, G, % and the
    // numbers before them are told apart before letters are lower-cased:
    // pager_keys.h.)
    {'k', line_up},
    {'d', half_page_down},
    {'u', half_page_up},
    {'>', longest_line_end},
};

}  // namespace

const std::span<const CommandEntry> COMMAND_TABLE{ROWS};

CommandHandler find_command_handler(std::uint16_t key_code) {
    for (const CommandEntry& entry : COMMAND_TABLE) {
        if (entry.key_code == key_code) {
            return entry.handler;
        }
    }
    return nullptr;
}

}  // namespace viewer
