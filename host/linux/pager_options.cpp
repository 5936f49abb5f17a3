/*
 * Takes the pager's words off the front of the argument list, one per call: the word after the
 * program name is matched, its setting stored and the word erased, so that the next argument moves
 * into its place. Calling again while the result is TAKEN works through them all, and a later
 * start place replaces the kind an earlier one set.
 */
#include "host/linux/pager_options.h"

#include <cstring>

namespace host {

namespace {

// "+123": a line number from 1; false for anything else.
bool parse_line_number(const char* digits, std::uint64_t& line) {
    if (*digits == 0)
        return false;
    std::uint64_t value = 0;
    for (const char* c = digits; *c != 0; ++c) {
        // Tested before the multiplication, so that value * 10 plus a digit cannot wrap round; a
        // longer number is refused, with line left as it was.
        if (*c < '0' || *c > '9' || value > (UINT64_MAX - 9) / 10)
            return false;
        value = value * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    line = value == 0 ? 1 : value;
    return true;
}

bool take_start_place(const char* word, PagerOptions& options) {
    const char* rest = word + 1;
    if (std::strcmp(rest, "G") == 0) {
        options.start = pc::StartPlace::END;
        return true;
    }
    if (rest[0] == '/') {
        if (rest[1] == 0)
            return false;
        options.start = pc::StartPlace::TEXT;
        options.start_text = rest + 1;
        return true;
    }
    if (parse_line_number(rest, options.start_line)) {
        options.start = pc::StartPlace::LINE;
        return true;
    }
    return false;
}

}  // namespace

OptionTaken take_pager_option(std::vector<const char*>& arguments, PagerOptions& options) {
    if (arguments.size() < 2)
        return OptionTaken::NONE;
    const char* word = arguments[1];
    if (std::strcmp(word, "-F") == 0 || std::strcmp(word, "--quit-if-one-screen") == 0) {
        options.quit_if_one_screen = true;
    } else if (std::strcmp(word, "--raw") == 0) {
        options.raw = true;
    } else if (word[0] == '+') {
        if (!take_start_place(word, options))
            return OptionTaken::BAD;
    } else {
        return OptionTaken::NONE;
    }
    arguments.erase(arguments.begin() + 1);
    return OptionTaken::TAKEN;
}

}  // namespace host
