#include "host/terminal_traits.h"

#include <cstdlib>
#include <cstring>

namespace host {

namespace {

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Terminals whose erase sequences fill with the background in force
// (terminfo's bce). tmux and screen are left out: tmux does not report the
// colour of erased cells to capture-pane, and screen erases in the default
// background unless told otherwise.
constexpr const char* ERASING_IN_BACKGROUND[] = {"xterm",     "vte",  "gnome", "konsole",
                                                 "alacritty", "foot", "kitty", "rxvt"};

}  // namespace

TerminalTraits terminal_traits(const char* term, const char* no_color) {
    TerminalTraits traits;
    traits.monochrome = no_color != nullptr && no_color[0] != '\0';
    if (term == nullptr)
        return traits;
    if (std::strcmp(term, "linux") == 0 || starts_with(term, "linux-")) {
        traits.erase_in_background = true;
        traits.alternate_screen = false;
        traits.bright_backgrounds = false;
        traits.linux_cursor_shapes = true;
        return traits;
    }
    for (const char* prefix : ERASING_IN_BACKGROUND) {
        if (starts_with(term, prefix))
            traits.erase_in_background = true;
    }
    return traits;
}

TerminalTraits terminal_traits_from_environment() {
    return terminal_traits(std::getenv("TERM"), std::getenv("NO_COLOR"));
}

}  // namespace host
