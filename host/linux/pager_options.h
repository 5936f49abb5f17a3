// The options a pager's users give before the file name: `-F` (or
// `--quit-if-one-screen`), `--raw`, and a place to start: `+NUMBER` (that
// line), `+G` (the end) or `+/TEXT` (the first line holding TEXT).
#pragma once

#include "pc/host_services.h"

#include <string>
#include <vector>

namespace host {

struct PagerOptions {
    // A text that fits on the first screen is printed and the viewer ends.
    bool quit_if_one_screen = false;
    // A compressed file is shown as its bytes, not decompressed.
    bool raw = false;
    pc::StartPlace::Kind start = pc::StartPlace::TOP;
    std::uint64_t start_line = 0;  // from 1, for LINE
    std::string start_text;        // for TEXT
};

enum class OptionTaken { NONE, TAKEN, BAD };

// Takes one of the options above from arguments[1] (argument 0 is the
// program) into options. BAD for a `+` word that is no place (`+x`, `+/`),
// the arguments then left as they were.
OptionTaken take_pager_option(std::vector<const char*>& arguments, PagerOptions& options);

}  // namespace host
