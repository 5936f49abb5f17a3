#include "host/terminal/terminal_traits.h"

#include <cstdlib>
#include <cstring>

namespace host {

namespace {

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Terminals whose erase sequences fill with the background in force
// (terminfo's bce). tmux does too, though its terminfo entry does not say
// so: erased, deleted and scrolled-in cells take the background in force in
// what it draws (its capture-pane leaves their colour out). screen is left
// out: it erases in the default background unless told otherwise, and a
// TERM of screen* may be either.
constexpr const char* ERASING_IN_BACKGROUND[] = {"xterm",     "tmux", "vte",   "gnome", "konsole",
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
