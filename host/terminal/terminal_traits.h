// What the terminal in use can do beyond the dialect every terminal speaks.
//
// The painter sends the same ECMA-48/xterm sequences everywhere; these few
// traits are where terminals really differ, read from TERM and NO_COLOR:
//
//   TERM         erase fills with the   alternate  bright        cursor shape
//                current background     screen     backgrounds
//   xterm*, tmux*, vte*, gnome*, konsole*, alacritty*, foot*, kitty*, rxvt*
//                yes                    yes        yes           DECSCUSR
//   linux        yes                    no         no (8 only)   ESC [ ? n c
//   screen*, anything else
//                no (real blanks)       yes        yes           DECSCUSR
#pragma once

namespace host {

struct TerminalTraits {
    // EL (erase to the end of the line) leaves blanks in the background in
    // force, so a row's blank tail can be erased instead of written.
    bool erase_in_background = false;
    // ESC[?1049h keeps the user's screen aside while the program runs.
    bool alternate_screen = true;
    // SGR 100-107; without them a bright background shows as its dark form.
    bool bright_backgrounds = true;
    // The Linux console's own cursor shapes in place of DECSCUSR.
    bool linux_cursor_shapes = false;
    // NO_COLOR: attributes shown as a monochrome display shows them
    // (normal, bright, underlined, reverse, invisible), without colours.
    bool monochrome = false;
};

// The traits for a TERM value and the NO_COLOR variable (either may be
// null). NO_COLOR counts when it is set and not empty.
TerminalTraits terminal_traits(const char* term, const char* no_color);

// The traits of this process's environment.
TerminalTraits terminal_traits_from_environment();

}  // namespace host
