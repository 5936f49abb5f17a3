#include "viewer/main/command_table.h"

#include "viewer/colour/colour_commands.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/navigation.h"

namespace viewer {

// Row order matters only where a key could appear twice; it never does, but
// the search still takes the first row, as the table always did.
const std::array<CommandEntry, COMMAND_COUNT> COMMAND_TABLE = {{
    {0x148, line_up},
    {0x150, line_down},
    {0x151, page_down},
    {0x149, page_up},
    {0x14B, scroll_left},
    {0x14D, scroll_right},
    {0x147, go_home},
    {0x14F, go_end},
    {'q', quit_command},
    {'f', find_command},
    {0x121, find_plain_command},  // Alt+F
    {'n', find_next_command},
    {'p', find_prev_command},
    {0x1B, quit_command},  // Escape
    {'<', column_one},
    {'h', toggle_hues},
    {'s', tab_size_command},
    {'t', tabs_toggle_command},
    {'?', help_command},
    {'b', set_bookmark_command},
    {'j', jump_bookmark_command},
    {'w', swap_bookmark_command},
    {0x119, print_document_command},  // Alt+P
    {0x143, default_colours},         // F9
    {'r', rows_command},
    {0x114, print_top_line_command},  // Alt+T
    {'l', find_line_command},
    {0x126, return_mark_command},  // Alt+L
}};

CommandHandler find_command_handler(std::uint16_t key_code) {
    for (const CommandEntry& entry : COMMAND_TABLE) {
        if (entry.key_code == key_code) {
            return entry.handler;
        }
    }
    return nullptr;
}

}  // namespace viewer
