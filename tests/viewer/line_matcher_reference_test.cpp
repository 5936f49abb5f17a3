// The matcher against a plain, position-by-position reading of its rules:
// the fast paths (the prepared start tables, the skipping of windows four
// positions at a time) must never change a result.
#include "viewer/matching/line_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using settings::PatternRecord;

std::uint8_t lower(std::uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// 0 when the attempt fails, else one past the match.
std::uint32_t reference_attempt(const PatternRecord& r, const Bytes& line, std::uint32_t end,
                                std::uint32_t p) {
    std::uint32_t x = p;
    for (std::size_t i = 0; i < r.codes.size();) {
        const std::uint8_t c = r.codes[i];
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
        for (std::uint32_t k = 0; k < n; ++k) {
            if (x >= end) {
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

viewer::RowColouring reference_match(const settings::PatternList& list, const Bytes& line,
                                     std::uint32_t number, std::uint8_t text_attr) {
    viewer::RowColouring out;
    const auto length = static_cast<std::uint32_t>(line.size());
    std::vector<viewer::ColourRun> runs{{static_cast<std::uint16_t>(length), text_attr}};
    out.row_attr = text_attr;
    std::uint32_t end = 0;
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
                const std::uint8_t a = (r.flags & settings::PF_HIDE)              ? bg | (bg >> 4)
                                       : (r.flags & settings::PF_FOREGROUND_ONLY) ? bg | (r.colour & 0x0F)
                                                                                  : r.colour;
                if (r.flags & settings::PF_GRAPHICS) {
                    out.has_graphics_attr = true;
                    out.graphics_attr = a;
                } else if (r.flags & settings::PF_WHOLE_LINE) {
                    runs[0].attr = a;
                    out.row_attr = a;
                    stop = true;
                } else {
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
                    if (runs.size() >= 22)
                        stop = true;
                }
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

}  // namespace

TEST(LineMatcherReference, AgreesWithThePlainReadingOnRandomPatternsAndLines) {
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const Bytes alphabet = {'a', 'b', 'A', 'B', 'x', '1', '2', ' ', '\t', '.', '<', '>', 0xC4, 0x01, 0x80};
    const Bytes code_choices = {'a', 'b', 'A', 'B', 'x', '1', '.', '<', '>', 0xC4, 0x80, ' '};
    const Bytes classes = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF8};
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes list;
        const int records = 1 + next() % 4;
        for (int k = 0; k < records; ++k) {
            Bytes codes;
            const int count = 1 + next() % 4;
            for (int c = 0; c < count; ++c) {
                if (next() % 3 == 0) {
                    codes.push_back(classes[next() % classes.size()]);
                    codes.push_back(static_cast<std::uint8_t>(1 + next() % 4));
                } else {
                    codes.push_back(code_choices[next() % code_choices.size()]);
                }
            }
            const std::uint8_t flags = static_cast<std::uint8_t>(next() & 0xFF & ~settings::PF_WHOLE_LINE) |
                                       (next() % 8 == 0 ? settings::PF_WHOLE_LINE : 0);
            list.push_back(static_cast<std::uint8_t>(7 + codes.size()));
            list.push_back(next() % 4 == 0 ? static_cast<std::uint8_t>(next() % 3) : 0);
            list.push_back(flags);
            list.push_back(static_cast<std::uint8_t>(next() % 4 == 0 ? next() % 30 : 0));
            list.push_back(static_cast<std::uint8_t>(next() % 3 == 0 ? next() % 20 : 0));
            list.push_back(static_cast<std::uint8_t>(next() % 4 == 0 ? next() % 12 : 1));
            list.push_back(static_cast<std::uint8_t>(next()));
            list.insert(list.end(), codes.begin(), codes.end());
        }
        Bytes line(next() % 70);
        for (auto& c : line)
            c = alphabet[next() % alphabet.size()];
        if (!line.empty() && next() % 10 == 0)
            line[next() % line.size()] = 0;
        const std::uint32_t number = next() % 4;
        const settings::PatternList patterns{list, static_cast<std::uint16_t>(records)};
        const viewer::RowColouring fast =
            viewer::match_line(patterns, line.data(), static_cast<std::uint16_t>(line.size()), number, 0x70);
        const viewer::RowColouring plain = reference_match(patterns, line, number, 0x70);
        ASSERT_EQ(fast.runs.count, plain.runs.count) << "round " << round;
        for (int i = 0; i < fast.runs.count; ++i)
            ASSERT_EQ(fast.runs.runs[i], plain.runs.runs[i]) << "round " << round;
        ASSERT_EQ(fast.row_attr, plain.row_attr) << "round " << round;
        ASSERT_EQ(fast.has_graphics_attr, plain.has_graphics_attr) << "round " << round;
        if (fast.has_graphics_attr) {
            ASSERT_EQ(fast.graphics_attr, plain.graphics_attr) << "round " << round;
        }
        compared += fast.runs.count > 1 || fast.has_graphics_attr || fast.row_attr != 0x70;
    }
    // Enough of the cases colour something for the comparison to mean much.
    EXPECT_GT(compared, 3000);
}

namespace {

// The colourings are the same: runs, row attribute and graphics attribute.
testing::AssertionResult same_colouring(const viewer::RowColouring& fast, const viewer::RowColouring& plain) {
    if (fast.runs.count != plain.runs.count)
        return testing::AssertionFailure()
               << "run counts " << int{fast.runs.count} << " and " << int{plain.runs.count};
    for (int i = 0; i < fast.runs.count; ++i) {
        if (!(fast.runs.runs[i] == plain.runs.runs[i]))
            return testing::AssertionFailure() << "run " << i << " differs";
    }
    if (fast.row_attr != plain.row_attr || fast.has_graphics_attr != plain.has_graphics_attr ||
        (fast.has_graphics_attr && fast.graphics_attr != plain.graphics_attr))
        return testing::AssertionFailure() << "row or graphics attribute differs";
    return testing::AssertionSuccess();
}

}  // namespace

// Long runs of one class under class codes with large counts, repeated: the
// matcher takes each class's runs once per line instead of once per attempt,
// and must still give what the plain reading gives.
TEST(LineMatcherReference, AgreesOnLongLinesUnderRepeatedLargeClassCounts) {
    std::uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const Bytes runs_of = {'a', 'Z', '7', ' ', '.', 0xC4, '\t'};
    const Bytes classes = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF8, 0xFA, 0xFF};
    const Bytes literals = {'a', 'z', '7', '.', ' ', 0xC4};
    int coloured = 0;
    for (int round = 0; round < 1500; ++round) {
        Bytes list;
        const int records = 1 + next() % 30;
        for (int k = 0; k < records; ++k) {
            Bytes codes;
            const int count = 1 + next() % 14;
            for (int c = 0; c < count; ++c) {
                if (next() % 4 != 0) {
                    codes.push_back(classes[next() % classes.size()]);
                    codes.push_back(
                        static_cast<std::uint8_t>(next() % 2 ? 255 - next() % 8 : 1 + next() % 40));
                } else {
                    codes.push_back(literals[next() % literals.size()]);
                }
            }
            list.push_back(static_cast<std::uint8_t>(7 + codes.size()));
            list.push_back(0);
            list.push_back(static_cast<std::uint8_t>(next() & 0xFF & ~settings::PF_WHOLE_LINE));
            list.push_back(static_cast<std::uint8_t>(next() % 4 == 0 ? next() % 200 : 0));
            list.push_back(static_cast<std::uint8_t>(next() % 3 == 0 ? next() % 250 : 0));
            list.push_back(static_cast<std::uint8_t>(1 + next() % 3));
            list.push_back(static_cast<std::uint8_t>(next()));
            list.insert(list.end(), codes.begin(), codes.end());
        }
        // Runs of one character, some of them hundreds long.
        Bytes line;
        const std::size_t length = next() % 1200;
        while (line.size() < length) {
            const std::uint8_t c = runs_of[next() % runs_of.size()];
            line.insert(line.end(), std::min<std::size_t>(1 + next() % 300, length - line.size()), c);
        }
        const settings::PatternList patterns{list, static_cast<std::uint16_t>(records)};
        const viewer::RowColouring fast =
            viewer::match_line(patterns, line.data(), static_cast<std::uint16_t>(line.size()), 0, 0x70);
        ASSERT_TRUE(same_colouring(fast, reference_match(patterns, line, 0, 0x70))) << "round " << round;
        coloured += fast.runs.count > 1;
    }
    EXPECT_GT(coloured, 300);
}
