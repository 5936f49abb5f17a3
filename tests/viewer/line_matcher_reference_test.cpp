// The matcher against a plain, position-by-position reading of its rules:
// the fast paths (the prepared start tables, the skipping of windows four
// positions at a time) must never change a result.
#include "support/line_matcher_reference.h"
#include "viewer/matching/line_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using matcher_reference::reference_match;

// The same pseudo-random numbers (0 to 32,767) on every run.
struct Random {
    // The whole state of the generator: a test that starts from a fixed seed draws the same cases
    // again, so a failing round can be reproduced from its number.
    std::uint32_t seed;
    std::uint32_t operator()() {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps (bit 0 merely alternates), and
        // the callers take small remainders, so the result comes from bits 16 to 30.
        return (seed >> 16) & 0x7FFF;
    }
};

}  // namespace

// Each round builds a short list of well-formed records, a line and a line number, then gives the
// same three to the matcher and to the plain reading and compares every part of the result.
TEST(LineMatcherReference, AgreesWithThePlainReadingOnRandomPatternsAndLines) {
    Random next{99};
    const Bytes alphabet = {'a', 'b', 'A', 'B', 'x', '1', '2', ' ', '\t', '.', '<', '>', 0xC4, 0x01, 0x80};
    // The tab, '2' and 0x01 are not among the literals below, so only class codes can match them.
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
                    // A count of 1 to 4, never 0: a zero count makes the record malformed and
                    // would end the walk there.
                    codes.push_back(static_cast<std::uint8_t>(1 + next() % 4));
                } else {
                    codes.push_back(code_choices[next() % code_choices.size()]);
                }
            }
            // Left to chance, half the records would colour the whole line, and such a match keeps
            // later records from being tried. The flag is therefore cleared and put back in one
            // record of eight.
            const std::uint8_t flags = static_cast<std::uint8_t>(next() & 0xFF & ~settings::PF_WHOLE_LINE) |
                                       (next() % 8 == 0 ? settings::PF_WHOLE_LINE : 0);
            // The length includes the seven header bytes. One to four codes take 1 to 8 bytes, so
            // it runs from 8, the least a valid record can have, to 15.
            list.push_back(static_cast<std::uint8_t>(7 + codes.size()));
            // 0 sets no limit. A limit of 1 or 2 meets line numbers 0 to 3 below, so the record is
            // sometimes in force and sometimes not.
            list.push_back(next() % 4 == 0 ? static_cast<std::uint8_t>(next() % 3) : 0);
            list.push_back(flags);
            list.push_back(static_cast<std::uint8_t>(next() % 4 == 0 ? next() % 30 : 0));
            list.push_back(static_cast<std::uint8_t>(next() % 3 == 0 ? next() % 20 : 0));
            list.push_back(static_cast<std::uint8_t>(next() % 4 == 0 ? next() % 12 : 1));
            list.push_back(static_cast<std::uint8_t>(next()));
            list.insert(list.end(), codes.begin(), codes.end());
        }
        // 0 to 69 bytes, so a first column of up to 29 can lie past the end. No NUL follows the
        // line: its length alone must stop the matcher.
        Bytes line(next() % 70);
        for (auto& c : line)
            c = alphabet[next() % alphabet.size()];
        // A NUL inside the line ends the matchable text, while the runs must still reach the full
        // length. The test for an empty line also prevents a remainder by zero.
        if (!line.empty() && next() % 10 == 0)
            line[next() % line.size()] = 0;
        const std::uint32_t number = next() % 4;
        const settings::PatternList patterns{list, static_cast<std::uint16_t>(records)};
        const viewer::RowColouring fast =
            viewer::match_line(patterns, line.data(), static_cast<std::uint16_t>(line.size()), number, 0x70);
        const viewer::RowColouring plain = reference_match(patterns, line, number, 0x70);
        // The counts must agree before the loop indexes both run lists.
        ASSERT_EQ(fast.runs.count, plain.runs.count) << "round " << round;
        for (int i = 0; i < fast.runs.count; ++i)
            ASSERT_EQ(fast.runs.runs[i], plain.runs.runs[i]) << "round " << round;
        ASSERT_EQ(fast.row_attr, plain.row_attr) << "round " << round;
        ASSERT_EQ(fast.has_graphics_attr, plain.has_graphics_attr) << "round " << round;
        if (fast.has_graphics_attr) {
            ASSERT_EQ(fast.graphics_attr, plain.graphics_attr) << "round " << round;
        }
        // Adds 1 for a round that visibly coloured something. A whole-line match leaves a single
        // run, so the row attribute is looked at too.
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
    // The graphics attribute has a meaning only when its flag is set; by then both flags are known
    // to be equal.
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
    Random next{2024};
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
                    // Half the counts are 248 to 255, the rest 1 to 40. Of 300 digits, a digit
                    // code with count 255 takes 255 and leaves 45 for the next code.
                    codes.push_back(
                        static_cast<std::uint8_t>(next() % 2 ? 255 - next() % 8 : 1 + next() % 40));
                } else {
                    codes.push_back(literals[next() % literals.size()]);
                }
            }
            list.push_back(static_cast<std::uint8_t>(7 + codes.size()));
            list.push_back(0);
            // Whole-line matches are left out altogether: one would end the walk early and reduce
            // the line to a single run.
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
            // The last run is cut to fit: with 450 of 500 bytes filled, a draw of 120 adds 50.
            // Each pass adds at least one byte, so the loop ends.
            line.insert(line.end(), std::min<std::size_t>(1 + next() % 300, length - line.size()), c);
        }
        const settings::PatternList patterns{list, static_cast<std::uint16_t>(records)};
        const viewer::RowColouring fast =
            viewer::match_line(patterns, line.data(), static_cast<std::uint16_t>(line.size()), 0, 0x70);
        ASSERT_TRUE(same_colouring(fast, reference_match(patterns, line, 0, 0x70))) << "round " << round;
        // Graphics matches leave the runs alone and are not counted here, so this is a low
        // estimate.
        coloured += fast.runs.count > 1;
    }
    EXPECT_GT(coloured, 300);
}
