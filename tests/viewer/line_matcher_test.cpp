#include "viewer/matching/line_matcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using settings::PatternList;
using viewer::ColourRun;
using viewer::RowColouring;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Runs = std::vector<std::pair<int, int>>;  // (end, attr)

constexpr std::uint8_t TEXT = 0xF0;

// One record from its header fields and codes.
Bytes record(std::uint8_t first_lines, std::uint8_t flags, std::uint8_t first_column,
             std::uint8_t window_width, std::uint8_t min_remaining, std::uint8_t colour, const Bytes& codes) {
    Bytes r{static_cast<std::uint8_t>(7 + codes.size()),
            first_lines,
            flags,
            first_column,
            window_width,
            min_remaining,
            colour};
    r.insert(r.end(), codes.begin(), codes.end());
    return r;
}

Bytes literal(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes join(std::initializer_list<Bytes> records) {
    Bytes all;
    for (const Bytes& r : records)
        all.insert(all.end(), r.begin(), r.end());
    return all;
}

// Runs match_line on a line kept in a buffer with its NUL behind it, as the
// reader delivers it.
RowColouring match(const Bytes& list, std::uint16_t count, const std::string& line,
                   std::uint32_t line_number = 0, std::uint8_t text_attr = TEXT) {
    Bytes buffer(line.begin(), line.end());
    buffer.push_back(0);
    return viewer::match_line(PatternList{list, count}, buffer.data(),
                              static_cast<std::uint16_t>(line.size()), line_number, text_attr);
}

RowColouring match(const Bytes& list, const std::string& line, std::uint32_t line_number = 0) {
    std::uint16_t count = 0;
    for (std::size_t i = 0; i < list.size() && list[i] != 0; i += list[i])
        ++count;
    return match(list, count, line, line_number);
}

Runs runs(const RowColouring& c) {
    Runs out;
    for (int i = 0; i < c.runs.count; ++i)
        out.emplace_back(c.runs.runs[i].end, c.runs.runs[i].attr);
    return out;
}

// Every run list must tile the line: ascending ends, none empty, the last at
// the line length.
void expect_well_formed(const RowColouring& c, std::size_t line_length) {
    ASSERT_GE(c.runs.count, 1);
    ASSERT_LE(c.runs.count, viewer::RUN_LIST_CAPACITY);
    int begin = 0;
    for (int i = 0; i < c.runs.count; ++i) {
        if (line_length != 0) {
            EXPECT_GT(c.runs.runs[i].end, begin) << "run " << i;
        }
        begin = c.runs.runs[i].end;
    }
    EXPECT_EQ(begin, static_cast<int>(line_length));
}

}  // namespace

TEST(LineMatcher, FirstWorkedExampleColoursTheThirtyFourCharactersAndEndsTheLine) {
    const Bytes example{0x0B, 0x17, 0x00, 0x08, 0x01, 0x20, 0x7F, 0x20, 0xF0, 0x20, 0x20};
    const Bytes later = record(0, 0, 0, 0, 1, 0x4E, literal("x"));
    const std::string line = "Chapter " + std::string(" ") + std::string(32, 'x') + " " + "xxxx";
    ASSERT_EQ(line.size(), 46u);
    const RowColouring c = match(join({example, later}), line, 22);
    EXPECT_EQ(runs(c), (Runs{{8, TEXT}, {42, 0x7F}, {46, TEXT}}));
    EXPECT_EQ(c.row_attr, TEXT);
    EXPECT_FALSE(c.has_graphics_attr);
    // Past the first 23 lines the record does not apply, and the next one does.
    EXPECT_EQ(runs(match(join({example, later}), line, 23)).front(), std::make_pair(9, int(TEXT)));
}

TEST(LineMatcher, FirstWorkedExampleNeedsThirtyTwoCharactersLeft) {
    const Bytes example{0x0B, 0x17, 0x00, 0x08, 0x01, 0x20, 0x7F, 0x20, 0xF0, 0x20, 0x20};
    // From position 8 only 31 characters remain.
    EXPECT_EQ(runs(match(example, "Chapter " + std::string(31, ' '))), (Runs{{39, TEXT}}));
}

TEST(LineMatcher, SecondWorkedExampleColoursALeadingAsteriskAndGoesOn) {
    const Bytes example{0x08, 0x00, 0xB9, 0x00, 0x28, 0x01, 0x0C, 0x2A};
    const Bytes next = record(0, 0, 0, 0, 1, 0x1E, literal("item"));
    const RowColouring c = match(join({example, next}), "   * item * x");
    EXPECT_EQ(runs(c), (Runs{{3, TEXT}, {4, 0xFC}, {5, TEXT}, {9, 0x1E}, {13, TEXT}}));
    // An asterisk that is not the first non-blank is left alone.
    EXPECT_EQ(runs(match(example, "  x * y")), (Runs{{7, TEXT}}));
    // One beyond the first 40 positions is too.
    EXPECT_EQ(runs(match(example, std::string(40, ' ') + "*")), (Runs{{41, TEXT}}));
    EXPECT_EQ(runs(match(example, std::string(39, ' ') + "*")), (Runs{{39, TEXT}, {40, 0xFC}}));
}

TEST(LineMatcher, SkipBlanksCutsTheWindowAtTheFirstNonBlank) {
    // Skip blanks, window 0..39, every position may start a match of "ab".
    const Bytes r =
        record(0, settings::PF_SKIP_BLANKS | settings::PF_CONTINUE, 0, 40, 1, 0x1E, literal("ab"));
    struct Case {
        int blanks;
        Runs expected;
    };
    const std::vector<Case> cases = {
        {0, {{2, 0x1E}, {4, 0x1E}, {6, 0x1E}}},
        {10, {{10, TEXT}, {12, 0x1E}, {14, 0x1E}, {16, 0x1E}}},
        {45, {{51, TEXT}}},
        {300, {{306, TEXT}}},
    };
    for (const Case& k : cases) {
        const std::string line = std::string(k.blanks, ' ') + "ababab";
        EXPECT_EQ(runs(match(r, line)), k.expected) << k.blanks << " blanks";
    }
    // The window still ends at position 39 after a cut at 10 blanks.
    const std::string line = std::string(10, '\t') + std::string(28, 'x') + "abab";
    EXPECT_EQ(runs(match(r, line)), (Runs{{38, TEXT}, {40, 0x1E}, {42, TEXT}}));
    // A line of blanks only (up to its NUL) is not tried.
    const Bytes any = record(0, settings::PF_SKIP_BLANKS, 0, 0, 1, 0x1E, {0xF0, 0x01});
    EXPECT_EQ(runs(match(any, "   ")), (Runs{{3, TEXT}}));
}

TEST(LineMatcher, AnchoredTriesOnePositionAlsoWithContinue) {
    const Bytes r = record(0, settings::PF_ANCHORED | settings::PF_CONTINUE, 2, 10, 1, 0x1E, literal("ab"));
    EXPECT_EQ(runs(match(r, "..ababab")), (Runs{{2, TEXT}, {4, 0x1E}, {8, TEXT}}));
    EXPECT_EQ(runs(match(r, "...ababab")), (Runs{{9, TEXT}}));
}

TEST(LineMatcher, WindowWidthLimitsTheStartPositionsNotTheMatch) {
    const Bytes r = record(0, settings::PF_CONTINUE, 3, 2, 1, 0x1E, literal("xyz"));
    EXPECT_EQ(runs(match(r, "....xyzxyz")), (Runs{{4, TEXT}, {7, 0x1E}, {10, TEXT}}));
    EXPECT_EQ(runs(match(r, ".....xyz")), (Runs{{8, TEXT}}));
}

TEST(LineMatcher, MinRemainingSkipsPositionsNearTheEnd) {
    const Bytes r = record(0, settings::PF_CONTINUE, 0, 0, 32, 0x1E, literal("a"));
    const std::string line = std::string(30, '.') + "a" + std::string(31, '.') + "a";
    // Position 30 has 33 characters left, position 62 only one.
    EXPECT_EQ(runs(match(r, line)), (Runs{{30, TEXT}, {31, 0x1E}, {63, TEXT}}));
}

TEST(LineMatcher, FirstColumnAtOrPastTheLineEndMatchesNothing) {
    for (int column : {5, 6, 200}) {
        const Bytes r = record(0, 0, static_cast<std::uint8_t>(column), 0, 1, 0x1E, {0xF0, 0x01});
        EXPECT_EQ(runs(match(r, "abcde")), (Runs{{5, TEXT}})) << column;
    }
}

TEST(LineMatcher, FirstLinesLimitsTheRecordToTheFirstLines) {
    const Bytes once = record(1, 0, 0, 0, 1, 0x1E, literal("a"));
    EXPECT_EQ(runs(match(once, "a", 0)), (Runs{{1, 0x1E}}));
    EXPECT_EQ(runs(match(once, "a", 1)), (Runs{{1, TEXT}}));
    const Bytes every = record(0, 0, 0, 0, 1, 0x1E, literal("a"));
    EXPECT_EQ(runs(match(every, "a", 70000)), (Runs{{1, 0x1E}}));
    // A line number past 16 bits does not wrap into the first lines.
    const Bytes first = record(10, 0, 0, 0, 1, 0x1E, literal("a"));
    EXPECT_EQ(runs(match(first, "a", 65536 + 3)), (Runs{{1, TEXT}}));
}

TEST(LineMatcher, ClassCodesTakeGreedilyAndGiveNothingBack) {
    struct Case {
        const char* what;
        Bytes codes;
        std::string line;
        Runs expected;
    };
    const std::vector<Case> cases = {
        {"D5 at the last two digits fails at the line end", {0xF1, 5}, "  12", {{4, TEXT}}},
        {"N5 at the last two characters takes both", {0xF8, 5}, "  12", {{2, TEXT}, {4, 0x1E}}},
        {"D fails at the line end after taking digits", {'x', 0xF1, 3}, "x12", {{3, TEXT}}},
        {"D3 D1 matches four digits", {0xF1, 3, 0xF1, 1}, "x1234y", {{1, TEXT}, {5, 0x1E}, {6, TEXT}}},
        {"D3 D1 finds nothing in three digits", {0xF1, 3, 0xF1, 1}, "x123y", {{5, TEXT}}},
        {"D stops at a non-digit", {'#', 0xF1, 9}, "#12x", {{3, 0x1E}, {4, TEXT}}},
        {"L takes letters only", {0xF2, 9}, "12abC3", {{2, TEXT}, {5, 0x1E}, {6, TEXT}}},
        {"A takes letters and digits", {0xF3, 9}, "-a1B2-", {{1, TEXT}, {5, 0x1E}, {6, TEXT}}},
        {"G takes graphic characters", {0xF4, 9}, "a\x01\xC4\x7F b", {{1, TEXT}, {4, 0x1E}, {6, TEXT}}},
        {"N takes punctuation but no blank", {0xF8, 9}, " a.,\tb", {{1, TEXT}, {4, 0x1E}, {6, TEXT}}},
        {"S takes exactly n of anything", {'<', 0xF0, 3, '>'}, "<a b>", {{5, 0x1E}}},
        {"S fails when the line ends first", {'<', 0xF0, 4}, "<abc", {{4, TEXT}}},
        {"a class code that takes nothing fails",
         {'x', 0xF1, 3},
         "xa x1.",
         {{3, TEXT}, {5, 0x1E}, {6, TEXT}}},
    };
    for (const Case& k : cases) {
        const Bytes r = record(0, 0, 0, 0, 1, 0x1E, k.codes);
        EXPECT_EQ(runs(match(r, k.line)), k.expected) << k.what;
    }
}

TEST(LineMatcher, CaseFoldingTouchesOnlyAToZ) {
    const Bytes lower_a = record(0, 0, 0, 0, 1, 0x1E, {'a'});
    EXPECT_EQ(runs(match(lower_a, "xA")), (Runs{{1, TEXT}, {2, 0x1E}}));
    const Bytes upper_a = record(0, 0, 0, 0, 1, 0x1E, {'A'});
    EXPECT_EQ(runs(match(upper_a, "xa")), (Runs{{1, TEXT}, {2, 0x1E}}));
    const Bytes exact = record(0, settings::PF_CASE_SENSITIVE, 0, 0, 1, 0x1E, {'a'});
    EXPECT_EQ(runs(match(exact, "xA")), (Runs{{2, TEXT}}));
    // 0x80 and 0x87 (C-cedilla pair of code page 437) are never folded, nor
    // are '@' and '`', which sit next to the letters.
    const Bytes cedilla = record(0, 0, 0, 0, 1, 0x1E, {0x87});
    EXPECT_EQ(runs(match(cedilla, "\x80")), (Runs{{1, TEXT}}));
    const Bytes at = record(0, 0, 0, 0, 1, 0x1E, {'@'});
    EXPECT_EQ(runs(match(at, "`")), (Runs{{1, TEXT}}));
}

TEST(LineMatcher, InsertingAtARunBoundaryAddsOneRunInsideARunTwo) {
    const Bytes first = record(0, settings::PF_CONTINUE, 0, 0, 1, 0x1E, literal("ab"));
    const Bytes boundary = record(0, 0, 0, 0, 1, 0x2C, literal("cd"));
    EXPECT_EQ(runs(match(join({first, boundary}), "abcdef")), (Runs{{2, 0x1E}, {4, 0x2C}, {6, TEXT}}));
    const Bytes inside = record(0, 0, 0, 0, 1, 0x2C, literal("d"));
    EXPECT_EQ(runs(match(inside, "abcdef")), (Runs{{3, TEXT}, {4, 0x2C}, {6, TEXT}}));
    // A later record replaces an earlier colour on the overlap and swallows
    // runs it covers whole.
    const Bytes many = record(0, settings::PF_CONTINUE, 0, 0, 1, 0x1E, literal("b"));
    const Bytes over = record(0, 0, 0, 0, 1, 0x2C, literal("abbba"));
    EXPECT_EQ(runs(match(join({many, over}), "xabbbax")), (Runs{{1, TEXT}, {6, 0x2C}, {7, TEXT}}));
    const Bytes tail = record(0, 0, 0, 0, 1, 0x2C, literal("bx"));
    EXPECT_EQ(runs(match(join({many, tail}), "abbx")), (Runs{{1, TEXT}, {2, 0x1E}, {4, 0x2C}}));
}

TEST(LineMatcher, MatchingStopsOnceTheRunListHoldsTwentyTwoRuns) {
    const Bytes r = record(0, settings::PF_CONTINUE, 0, 0, 1, 0x1E, literal("x"));
    const Bytes later = record(0, 0, 0, 0, 1, 0x2C, literal("y"));
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += ".x";
    line += "y";
    // Separate matches add two runs each: 21 after ten, 23 after the 11th.
    const RowColouring c = match(join({r, later}), line);
    ASSERT_EQ(c.runs.count, 23);
    // The 11th x ends at 22; the rest of the line keeps the text attribute
    // and the later record is not tried.
    EXPECT_EQ(c.runs.runs[21], (ColourRun{22, 0x1E}));
    EXPECT_EQ(c.runs.runs[22], (ColourRun{41, TEXT}));
    expect_well_formed(c, line.size());
    // Adjacent matches add one run each and stop at 22 too.
    const RowColouring dense = match(r, std::string(40, 'x'));
    EXPECT_EQ(dense.runs.count, 22);
    EXPECT_EQ(dense.runs.runs[20], (ColourRun{21, 0x1E}));
    EXPECT_EQ(dense.runs.runs[21], (ColourRun{40, TEXT}));
    expect_well_formed(dense, 40);
}

TEST(LineMatcher, ARunListCanReachTwentyThreeRuns) {
    // Ten separate matches make 21 runs; one match inside the last run adds two.
    const Bytes r = record(0, settings::PF_CONTINUE, 0, 20, 1, 0x1E, literal("x"));
    const Bytes inside = record(0, 0, 0, 0, 1, 0x2C, literal("y"));
    std::string line;
    for (int i = 0; i < 10; ++i)
        line += ".x";
    line += "..y..";
    const RowColouring c = match(join({r, inside}), line);
    EXPECT_EQ(c.runs.count, 23);
    EXPECT_EQ(c.runs.runs[21], (ColourRun{23, 0x2C}));
    expect_well_formed(c, line.size());
}

TEST(LineMatcher, WholeLineColoursTheFirstRunAndTheRow) {
    const Bytes r = record(0, settings::PF_WHOLE_LINE, 0, 0, 1, 0x4E, literal("TITLE"));
    const Bytes later = record(0, 0, 0, 0, 1, 0x1E, literal("x"));
    const RowColouring c = match(join({r, later}), "the TITLE x");
    EXPECT_EQ(runs(c), (Runs{{11, 0x4E}}));
    EXPECT_EQ(c.row_attr, 0x4E);
}

TEST(LineMatcher, GraphicsSetsTheGraphicsAttributeAndTakesPrecedence) {
    const Bytes r = record(0, settings::PF_GRAPHICS | settings::PF_WHOLE_LINE | settings::PF_CONTINUE, 0, 0,
                           1, 0x4E, {0xF4, 1});
    const Bytes later = record(0, settings::PF_GRAPHICS, 0, 0, 1, 0x2A, literal("b"));
    const RowColouring c = match(join({r, later}), "a\xC4\xC4 b");
    EXPECT_EQ(runs(c), (Runs{{5, TEXT}}));
    EXPECT_EQ(c.row_attr, TEXT);
    ASSERT_TRUE(c.has_graphics_attr);
    EXPECT_EQ(c.graphics_attr, 0x2A);  // the later graphics match replaces it
}

TEST(LineMatcher, HideAndForegroundOnlyTakeTheTextBackground) {
    const Bytes hide = record(0, settings::PF_HIDE, 0, 0, 1, 0x00, {0xF0, 1});
    EXPECT_EQ(runs(match(hide, "ab")), (Runs{{1, 0xFF}, {2, TEXT}}));
    const Bytes fg = record(0, settings::PF_FOREGROUND_ONLY, 0, 0, 1, 0x1C, {0xF0, 1});
    EXPECT_EQ(runs(match(fg, "ab", 0)), (Runs{{1, 0xFC}, {2, TEXT}}));
    const Bytes both = record(0, settings::PF_HIDE | settings::PF_FOREGROUND_ONLY, 0, 0, 1, 0x1C, {0xF0, 1});
    EXPECT_EQ(runs(match(both, 1, "ab", 0, 0x30)), (Runs{{1, 0x33}, {2, 0x30}}));
}

TEST(LineMatcher, ANulEndsTheMatchableTextButNotTheRuns) {
    const Bytes r = record(0, settings::PF_CONTINUE, 0, 0, 1, 0x1E, literal("a"));
    const std::string line("xa\0aa", 5);
    EXPECT_EQ(runs(match(r, line)), (Runs{{1, TEXT}, {2, 0x1E}, {5, TEXT}}));
    // N at the NUL matches without taking it.
    const Bytes n = record(0, 0, 0, 0, 1, 0x1E, {'a', 0xF8, 4});
    EXPECT_EQ(runs(match(n, std::string("xab\0cd", 6))), (Runs{{1, TEXT}, {3, 0x1E}, {6, TEXT}}));
    // Skip blanks sees a line of blanks up to the NUL as blank.
    const Bytes sb = record(0, settings::PF_SKIP_BLANKS, 0, 0, 1, 0x1E, {0xF0, 1});
    EXPECT_EQ(runs(match(sb, std::string("  \0ab", 5))), (Runs{{5, TEXT}}));
}

TEST(LineMatcher, AnEmptyLineIsOneEmptyRun) {
    const Bytes r = record(0, 0, 0, 0, 0, 0x1E, {0xF8, 1});
    const RowColouring c = match(r, "");
    EXPECT_EQ(runs(c), (Runs{{0, TEXT}}));
}

TEST(LineMatcher, NeverReadsPastTheLineLength) {
    // A line handed over without its NUL: the matcher stops at line_length.
    const Bytes r = record(0, 0, 0, 0, 1, 0x1E, {'a', 0xF8, 9});
    std::vector<std::uint8_t> exact{'x', 'a', 'b'};
    const RowColouring c = viewer::match_line(PatternList{r, 1}, exact.data(), 3, 0, TEXT);
    EXPECT_EQ(runs(c), (Runs{{1, TEXT}, {3, 0x1E}}));
}

TEST(LineMatcher, StopsAtTheFirstMalformedRecord) {
    const Bytes good = record(0, settings::PF_CONTINUE, 0, 0, 1, 0x1E, literal("a"));
    const Bytes after = record(0, 0, 0, 0, 1, 0x2C, literal("b"));
    struct Case {
        const char* what;
        Bytes bad;
    };
    const std::vector<Case> cases = {
        {"record_length 0", {0x00, 0, 0, 0, 0, 1, 0x2C, 'b'}},
        {"record_length below 8", {0x07, 0, 0, 0, 0, 1, 0x2C, 'b'}},
        {"count byte 0", record(0, 0, 0, 0, 1, 0x2C, {0xF1, 0x00, 'b'})},
        {"class code without its count", record(0, 0, 0, 0, 1, 0x2C, {'b', 0xF2})},
        {"record running past the list", {0x30, 0, 0, 0, 0, 1, 0x2C, 'b'}},
    };
    for (const Case& k : cases) {
        const Bytes list = join({good, k.bad, after});
        const RowColouring c = match(list, 3, "abab");
        EXPECT_EQ(runs(c), (Runs{{1, 0x1E}, {2, TEXT}, {3, 0x1E}, {4, TEXT}})) << k.what;
    }
}

TEST(LineMatcher, PatternCountAndPatternBytesBothBoundTheWalk) {
    const Bytes a = record(0, settings::PF_CONTINUE, 0, 0, 1, 0x1E, literal("a"));
    const Bytes b = record(0, settings::PF_CONTINUE, 0, 0, 1, 0x2C, literal("b"));
    const Bytes list = join({a, b});
    // A count below the records present: only the first is tried.
    EXPECT_EQ(runs(match(list, 1, "ab")), (Runs{{1, 0x1E}, {2, TEXT}}));
    // A count above them: the walk ends with the bytes.
    EXPECT_EQ(runs(match(list, 30, "ab")), (Runs{{1, 0x1E}, {2, 0x2C}}));
    // A list cut short inside its second record stops before it.
    const Bytes cut(list.begin(), list.end() - 1);
    EXPECT_EQ(runs(match(cut, 2, "ab")), (Runs{{1, 0x1E}, {2, TEXT}}));
}

// Any bytes as a pattern list and any line: the result still tiles the line.
TEST(LineMatcher, ArbitraryListsAndLinesGiveWellFormedRuns) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 3000; ++round) {
        Bytes list(next() % 120);
        for (auto& byte : list)
            byte = next();
        // Make most records plausible so the walk goes beyond the first.
        for (std::size_t at = 0; at < list.size();) {
            const std::uint8_t length = static_cast<std::uint8_t>(8 + next() % 12);
            list[at] = length;
            if (at + 4 < list.size())
                list[at + 4] = next() % 4;
            if (at + 5 < list.size())
                list[at + 5] = next() % 3;
            at += length;
        }
        std::string line(next() % 90, ' ');
        for (char& c : line) {
            const std::uint8_t pick = next();
            c = static_cast<char>(pick < 64       ? list.empty() ? 'a' : list[pick % list.size()]
                                        : pick % 5 == 0 ? ' '
                                                  : pick);
        }
        const RowColouring c = match(list, static_cast<std::uint16_t>(next() % 32), line, next() % 40);
        expect_well_formed(c, line.size());
    }
}
