/*
 * Finds the next stretch of a line that the search marks, and the colour for it. The find kind
 * picks pattern or plain text search; both give offsets from the line's start with the end
 * exclusive, so passing one mark's end as the next from walks the line.
 */
#include "viewer/drawing/find_marks.h"

#include <algorithm>
#include <array>

#include "console/folded_search.h"
#include "console/text.h"
#include "pc/host_services.h"
#include "settings/settings_block.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

FindMark next_text_mark(Viewer& viewer, const std::uint8_t* line, std::uint32_t length, std::uint32_t from) {
    std::array<std::uint8_t, FIND_TEXT_SIZE> text = viewer.commands.find_text;
    // Ends the copy by force, so measuring stops within it even when the find text fills the
    // array.
    text.back() = 0;
    const std::uint32_t text_length = console::measure_text(text.data());
    // Leaving here also keeps length - from below from wrapping round.
    if (text_length == 0 || from >= length) {
        return {};
    }
    console::upper_case_bytes(text.data(), text_length);
    const console::WindowHit hit = console::find_folded(text.data(), text_length, line + from, length - from);
    if (!hit.found) {
        return {};
    }
    // The hit counts from line + from: with from 10, position 3 and 4 characters, the mark is 13
    // to 17.
    return {true, from + hit.position, from + hit.position + text_length};
}

FindMark next_pattern_mark(Viewer& viewer, const std::uint8_t* line, std::uint32_t length,
                           std::uint32_t from) {
    // An empty match marks nothing: the next one is looked for a byte on.
    while (from <= length) {
        const pc::PatternMatch match = pc::find_pattern(viewer.machine, line, length, from);
        if (!match.found) {
            return {};
        }
        if (match.end > match.begin) {
            return {true, match.begin, match.end};
        }
        // After an empty match at 4 the search resumes at 5; one at length ends the loop.
        from = match.begin + 1;
    }
    return {};
}

}  // namespace

FindMark next_find_mark(Viewer& viewer, const std::uint8_t* line, std::uint32_t length, std::uint32_t from) {
    return viewer.commands.find_kind == FindKind::PATTERN ? next_pattern_mark(viewer, line, length, from)
                                                          : next_text_mark(viewer, line, length, from);
}

std::uint8_t mark_attr(const Viewer& viewer, std::uint8_t attr) {
    const std::uint8_t find_attr = viewer.settings.find_attr;
    if (attr != find_attr) {
        return find_attr;
    }
    // 0x1E becomes 0xE1; the cast drops the bits shifted past the byte.
    return static_cast<std::uint8_t>((find_attr << 4) | (find_attr >> 4));
}

}  // namespace viewer
