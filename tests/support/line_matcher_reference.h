// The line matcher's rules read plainly, position by position, with none
// of the matcher's fast paths: what the tests and the fuzz targets compare
// the matcher with.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/pattern_record.h"
#include "viewer/matching/line_matcher.h"

namespace matcher_reference {

using Bytes = std::vector<std::uint8_t>;
using settings::PatternRecord;

// Only the ASCII capitals are folded, so bytes from 80h up must be equal even when case is
// ignored.
inline std::uint8_t lower(std::uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// 0 when the attempt fails, else one past the match.
inline std::uint32_t reference_attempt(const PatternRecord& r, const Bytes& line, std::uint32_t end,
                                       std::uint32_t p) {
    std::uint32_t x = p;
    for (std::size_t i = 0; i < r.codes.size();) {
        const std::uint8_t c = r.codes[i];
        // Codes below F0h stand for themselves and take one byte of the line. Codes from F0h up
        // come in pairs, the second byte being a count.
        if (c < 0xF0) {
            if (x >= end)
                return 0;
            const bool same =
                (r.flags & settings::PF_CASE_SENSITIVE) ? line[x] == c : lower(line[x]) == lower(c);
            if (!same)
                return 0;
            ++x;
            ++i;
            continue;
        }
        const std::uint8_t n = r.codes[i + 1];
        i += 2;
        std::uint32_t taken = 0;
        // F0h must take exactly n bytes of whatever value. The other codes take one to n bytes of
        // their class: with n = 3, two fitting bytes followed by a strange one end the run at two,
        // and the next code goes on from there.
        for (std::uint32_t k = 0; k < n; ++k) {
            if (x >= end) {
                // The end of the line fails even a class run that has taken some bytes. F8h alone
                // may stop here, even with none taken.
                if (c == 0xF8)
                    break;
                return 0;
            }
            if (c == 0xF0 || (settings::class_mask(line[x]) & (c & 0x0F))) {
                ++x;
                ++taken;
            } else if (c == 0xF0 || taken == 0) {
                return 0;
            } else {
                break;
            }
        }
    }
    return x;
}

inline viewer::RowColouring reference_match(const settings::PatternList& list, const Bytes& line,
                                            std::uint32_t number, std::uint8_t text_attr) {
    viewer::RowColouring out;
    const auto length = static_cast<std::uint32_t>(line.size());
    // A run stores only the column one past its last; it starts where the run before it ends.
    std::vector<viewer::ColourRun> runs{{static_cast<std::uint16_t>(length), text_attr}};
    out.row_attr = text_attr;
    std::uint32_t end = 0;
    // A NUL ends the text for matching, while the runs still cover the full length.
    while (end < length && line[end] != 0)
        ++end;
    settings::PatternListReader reader(list);
    PatternRecord r;
    while (reader.next(r)) {
        if (r.first_lines != 0 && number >= r.first_lines)
            continue;
        std::uint32_t b = 0;
        if (r.flags & settings::PF_SKIP_BLANKS) {
            while (b < end && (line[b] == ' ' || line[b] == '\t'))
                ++b;
            if (b == end)
                continue;
        }
        const std::uint32_t f = r.first_column, w = r.window_width;
        if (f > length)
            continue;
        if (b > f && w != 0 && b - f >= w)
            continue;
        const std::uint32_t first = b > f ? b : f;
        // The window limits where a match may start, not where it ends: f = 4 and w = 3 allow
        // starts at 4, 5 and 6.
        std::uint32_t last = w ? f + w - 1 : 0xFFFFFFFFu;
        if (r.flags & settings::PF_ANCHORED)
            last = first;
        bool stop = false;
        for (std::uint32_t p = first;;) {
            const std::uint32_t remaining = p < end ? end - p : 0;
            if (remaining == 0 || remaining < r.min_remaining)
                break;
            const std::uint32_t q = reference_attempt(r, line, end, p);
            if (q == 0) {
                ++p;
            } else {
                const std::uint8_t bg = text_attr & 0xF0;
                // With text attribute 1Fh and colour 4Eh, hiding gives 11h, foreground only gives
                // 1Eh, and neither gives 4Eh. Hiding wins when both flags are set.
                const std::uint8_t a = (r.flags & settings::PF_HIDE)              ? bg | (bg >> 4)
                                       : (r.flags & settings::PF_FOREGROUND_ONLY) ? bg | (r.colour & 0x0F)
                                                                                  : r.colour;
                if (r.flags & settings::PF_GRAPHICS) {
                    out.has_graphics_attr = true;
                    out.graphics_attr = a;
                } else if (r.flags & settings::PF_WHOLE_LINE) {
                    // Runs split off by earlier matches keep their colours; only the first one
                    // changes.
                    runs[0].attr = a;
                    out.row_attr = a;
                    stop = true;
                } else {
                    // Cuts the match into the runs: {80, 1Fh} with a match from 10 to 15 in 4Eh
                    // becomes {10, 1Fh}, {15, 4Eh}, {80, 1Fh}. Runs that end inside the match
                    // vanish.
                    std::vector<viewer::ColourRun> next;
                    std::size_t k = 0;
                    while (k < runs.size() && runs[k].end <= p)
                        next.push_back(runs[k++]);
                    const std::uint32_t begin = k == 0 ? 0 : runs[k - 1].end;
                    if (begin < p)
                        next.push_back({static_cast<std::uint16_t>(p), runs[k].attr});
                    next.push_back({static_cast<std::uint16_t>(q), a});
                    while (k < runs.size() && runs[k].end <= q)
                        ++k;
                    while (k < runs.size())
                        next.push_back(runs[k++]);
                    runs = next;
                    // A match adds at most two runs, so the list can go from 21 to 23 and never
                    // grows beyond that.
                    if (runs.size() >= 22)
                        stop = true;
                }
                // Without PF_CONTINUE the first match ends the whole search, later records
                // included.
                if (!stop && !(r.flags & settings::PF_CONTINUE))
                    stop = true;
                p = q;
            }
            if (stop || p > last)
                break;
        }
        if (stop)
            break;
    }
    out.runs.count = static_cast<std::uint8_t>(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        out.runs.runs[i] = runs[i];
    return out;
}

}  // namespace matcher_reference
