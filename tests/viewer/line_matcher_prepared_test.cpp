// The prepared pattern list: what it keeps of a list, where its fixed
// storage ends (records read from the list itself after that), lines longer
// than the positions it keeps per line, and how the viewer tells that its
// list has changed.
#include "viewer/matching/line_matcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using settings::PatternList;
using viewer::PreparedPatterns;
using viewer::RowColouring;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Runs = std::vector<std::pair<int, int>>;  // (end, attr)

constexpr std::uint8_t TEXT = 0x07;
constexpr std::uint8_t GO_ON = settings::PF_CONTINUE;

Bytes record(std::uint8_t flags, std::uint8_t colour, const Bytes& codes) {
    Bytes r{static_cast<std::uint8_t>(7 + codes.size()), 0, flags, 0, 0, 1, colour};
    r.insert(r.end(), codes.begin(), codes.end());
    return r;
}

void append(Bytes& list, const Bytes& r) { list.insert(list.end(), r.begin(), r.end()); }

Runs runs(const RowColouring& c) {
    Runs out;
    for (int i = 0; i < c.runs.count; ++i)
        out.emplace_back(c.runs.runs[i].end, c.runs.runs[i].attr);
    return out;
}

// Matches line (handed over with its NUL behind it) with a list prepared
// once, as the viewer does.
Runs match(const PreparedPatterns& prepared, const std::string& line) {
    Bytes buffer(line.begin(), line.end());
    buffer.push_back(0);
    return runs(
        viewer::match_line(prepared, buffer.data(), static_cast<std::uint16_t>(line.size()), 0, TEXT));
}

Runs match(const Bytes& list, std::uint16_t count, const std::string& line) {
    PreparedPatterns prepared;
    viewer::prepare_patterns(PatternList{list, count}, prepared);
    return match(prepared, line);
}

// count records that find nothing in the lines below, as filler.
Bytes filler(int count, std::size_t codes_each = 1) {
    Bytes list;
    for (int i = 0; i < count; ++i)
        append(list, record(GO_ON, 0x11, Bytes(codes_each, 'q')));
    return list;
}

}  // namespace

TEST(PreparedPatterns, RecordsBeyondTheThirtySecondAreStillTriedInOrder) {
    // The 32nd record is the last one prepared; the two after it are read
    // from the list.
    Bytes list = filler(31);
    append(list, record(GO_ON, 0x2A, {'y'}));
    append(list, record(GO_ON, 0x4E, {'x', 0xF8, 3}));
    append(list, record(GO_ON, 0x5B, {'b'}));  // inside the 'x' match: wins there
    EXPECT_EQ(match(list, 34, "axbyc"), (Runs{{1, TEXT}, {2, 0x4E}, {3, 0x5B}, {5, 0x4E}}));
    // The count still bounds the walk beyond the prepared records.
    EXPECT_EQ(match(list, 33, "axbyc"), (Runs{{1, TEXT}, {5, 0x4E}}));
    EXPECT_EQ(match(list, 32, "axbyc"), (Runs{{3, TEXT}, {4, 0x2A}, {5, TEXT}}));
    // A malformed record there still ends the walk.
    Bytes broken = filler(31);
    append(broken, record(GO_ON, 0x2A, {'y'}));
    append(broken, record(GO_ON, 0x4E, {'x', 0xF1, 0}));
    append(broken, record(GO_ON, 0x5B, {'b'}));
    EXPECT_EQ(match(broken, 34, "axbyc"), (Runs{{3, TEXT}, {4, 0x2A}, {5, TEXT}}));
}

TEST(PreparedPatterns, LongHandEditedRecordsThatOverflowTheCopyAreReadFromTheList) {
    // Four records of 250 bytes fit the copy, the fifth does not: it and
    // the ones after it are read from the list.
    Bytes list = filler(5, 243);
    append(list, record(GO_ON, 0x4E, {'x'}));
    ASSERT_EQ(list.size(), 5 * 250u + 8);
    EXPECT_EQ(match(list, 6, "axa"), (Runs{{1, TEXT}, {2, 0x4E}, {3, TEXT}}));
    list[5 * 250 - 1] = 0xF2;  // the fifth record's last code loses its count
    EXPECT_EQ(match(list, 6, "axa"), (Runs{{3, TEXT}}));
}

TEST(PreparedPatterns, LinesLongerThanThePositionsKeptPerLine) {
    // Digits on both sides of position 256, and one at the very end.
    std::string digits(300, 'a');
    for (int at : {10, 255, 256, 257, 299})
        digits[static_cast<std::size_t>(at)] = '7';
    EXPECT_EQ(match(record(GO_ON, 0x1E, {0xF1, 1}), 1, digits), (Runs{{10, TEXT},
                                                                      {11, 0x1E},
                                                                      {255, TEXT},
                                                                      {256, 0x1E},
                                                                      {257, 0x1E},
                                                                      {258, 0x1E},
                                                                      {299, TEXT},
                                                                      {300, 0x1E}}));
    // A literal and N far out: N takes what follows, and at the end of the
    // text it succeeds without a character.
    const std::string far = std::string(280, 'a') + "xbc" + std::string(14, 'a') + "x";
    EXPECT_EQ(match(record(GO_ON, 0x3C, {'x', 0xF8, 3}), 1, far),
              (Runs{{280, TEXT}, {284, 0x3C}, {297, TEXT}, {298, 0x3C}}));
    // A NUL beyond the kept positions still ends the matchable text.
    std::string nul = std::string(270, 'a') + "xy";
    nul[265] = '\0';
    EXPECT_EQ(match(record(GO_ON, 0x3C, {'x'}), 1, nul), (Runs{{272, TEXT}}));
}

TEST(PreparedPatterns, FirstTwoCodesOfEveryKindPickTheStarts) {
    struct Case {
        const char* what;
        Bytes codes;
        std::string line;
        Runs expected;
    };
    const std::vector<Case> cases = {
        {"letter without case", {'a', 'B'}, "xAbx", {{1, TEXT}, {3, 0x1E}, {4, TEXT}}},
        {"digit then literal", {0xF1, 1, '.'}, "a1.2.", {{1, TEXT}, {3, 0x1E}, {5, 0x1E}}},
        {"greedy class then literal", {0xF1, 3, '.'}, "a12.", {{1, TEXT}, {4, 0x1E}}},
        {"any first", {0xF0, 2, 'x'}, " .x", {{3, 0x1E}}},
        {"literal then any", {'x', 0xF0, 1}, "x x", {{2, 0x1E}, {3, TEXT}}},
        {"N first at the end", {0xF8, 2}, "  ab", {{2, TEXT}, {4, 0x1E}}},
        {"literal then N at the end", {'b', 0xF8, 4}, "ab", {{1, TEXT}, {2, 0x1E}}},
        {"literal then D at the end fails", {'b', 0xF1, 1}, "ab", {{2, TEXT}}},
        {"graphic then blank", {0xF4, 1, ' '}, "\x01\x02 ", {{1, TEXT}, {3, 0x1E}}},
        {"high literal compared exactly", {0xC4, 0xE4}, "\xC4\xC4\xE4", {{1, TEXT}, {3, 0x1E}}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(match(record(GO_ON, 0x1E, k.codes), 1, k.line), k.expected) << k.what;
    }
}

TEST(PreparedPatterns, KnowsTheListItWasMadeFrom) {
    Bytes list = record(GO_ON, 0x1E, {'a'});
    const PatternList patterns{list, 1};
    PreparedPatterns prepared;
    viewer::prepare_patterns(patterns, prepared);
    EXPECT_TRUE(viewer::prepared_from(prepared, patterns));
    EXPECT_FALSE(viewer::prepared_from(prepared, PatternList{list, 2}));
    const Bytes copy = list;
    EXPECT_FALSE(viewer::prepared_from(prepared, PatternList{copy, 1}));
    // Bytes changed in place are noticed, and a list prepared again
    // matches by them.
    list[7] = 'b';
    EXPECT_FALSE(viewer::prepared_from(prepared, patterns));
    EXPECT_EQ(match(prepared, "ab"), (Runs{{1, 0x1E}, {2, TEXT}}));
    viewer::prepare_patterns(patterns, prepared);
    EXPECT_EQ(match(prepared, "ab"), (Runs{{1, TEXT}, {2, 0x1E}}));
    // A default prepared form stands for the empty list the viewer starts with.
    EXPECT_TRUE(viewer::prepared_from(PreparedPatterns{}, PatternList{}));
}
