/*
 * Narrows a line to its searchable span by moving two indexes, copying nothing.
 */
#include "viewer/commands/find_line.h"

namespace viewer {

TextSpan find_line_text(const std::uint8_t* text, std::size_t length) {
    std::size_t start = 0;
    while (start < length && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    std::size_t end = length;
    for (std::size_t i = start; i < length; ++i) {
        if (text[i] != '.') {
            continue;
        }
        // "1.2 Scope ... 7" passes the stop at 1, since "2" follows, and ends at 10, trimmed to 9:
        // "1.2 Scope".
        bool dot_follows = i + 1 < length && text[i + 1] == '.';
        bool spaced_dot_follows = i + 2 < length && text[i + 1] == ' ' && text[i + 2] == '.';
        if (dot_follows || spaced_dot_follows) {
            end = i;
            break;
        }
    }
    // An all-blank line has start equal to length, giving length 0.
    while (end > start && text[end - 1] == ' ') {
        --end;
    }
    return {start, end - start};
}

}  // namespace viewer
