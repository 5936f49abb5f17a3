// The line-end rule: a table of cases stated line by line, then the same
// rule over random data fed in blocks of every awkward size, one line at a
// time and counted in whole blocks, both compares.
#include "console/line_ends.h"
#include "support/line_end_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace console;

namespace {

// A line as the tests compare it: the offset of its first byte in the whole text, and its length
// without the line end or a dropped Ctrl-Z.
struct Line {
    std::size_t start;
    std::uint32_t length;
    bool operator==(const Line&) const = default;
};

// Lets a failed comparison print its lines as {start,length} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "{" << line.start << "," << line.length << "}";
}

// The pointer goes into the string's own storage, so the string must outlive its use and stay
// unchanged meanwhile.
const std::uint8_t* bytes_of(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The rule written out plainly, for comparison.
std::vector<Line> reference_lines(const std::string& text, std::size_t piece) {
    // `piece` must be at least 1: with 0, `end` would never move past `at`.
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && end - at < piece && text[end] != '\r' && text[end] != '\n')
            ++end;
        std::uint32_t length = static_cast<std::uint32_t>(end - at);
        // The scan stopped at a CR or LF before the piece was full. A line end right after a full
        // piece is left for the next round, which makes an empty line of it: 4,096 letters and CR
        // LF give {0,4096} and {4096,0}.
        if (end < text.size() && end - at < piece) {
            lines.push_back({at, length});
            // CR LF takes two bytes, anything else one. The bound is tested first because a CR may
            // be the last byte.
            at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
            continue;
        }
        // Here the piece is full or the data has ended, and at least one byte was taken, so
        // text[end - 1] belongs to this line. A Ctrl-Z there leaves the length but is still passed
        // over: 4,095 letters, 1Ah and "b" give {0,4095} and {4096,1}.
        lines.push_back({at, length - (text[end - 1] == '\x1a' ? 1u : 0u)});
        at = end;
    }
    return lines;
}

// next_line_end over the text in blocks of `block` bytes.
std::vector<Line> lines_by_blocks(const std::string& text, std::size_t block, std::uint32_t piece) {
    std::vector<Line> lines;
    // One scan serves the whole text, since it carries an unfinished line, or a CR still waiting,
    // from block to block.
    LineScan scan;
    scan.piece = piece;
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t count = std::min(block, text.size() - at);
        LineEnd end = next_line_end(bytes_of(text) + at, count, scan);
        if (end.status == LineEnd::LINE_ENDS) {
            lines.push_back({line_start, end.length});
            // `next` counts from the start of this block, not of the line. The next block then
            // begins right behind the line end, so blocks do not stay at multiples of `block`.
            at += end.next;
            line_start = at;
        } else {
            // No line is complete yet, so the whole block is used up and line_start stays. This
            // also covers a CR as the block's last byte.
            at += count;
        }
    }
    // Settles what is still open when the data stops, such as "ab\r", whose CR has no next byte,
    // or a final Ctrl-Z. An empty string has no back(), hence the 0.
    LineEnd last = end_of_data(scan, text.empty() ? 0 : static_cast<std::uint8_t>(text.back()));
    if (last.status == LineEnd::LINE_ENDS)
        lines.push_back({line_start, last.length});
    return lines;
}

// The start of every `every`-th line by pass_lines, blocks of `block` bytes.
std::vector<std::size_t> starts_by_passing(const std::string& text, std::size_t block, std::uint64_t every,
                                           LineCompare compare) {
    std::vector<std::size_t> starts;
    LineScan scan;
    // Lines passed since the last recorded start. It lives outside the block loop because a group
    // of `every` lines may span several blocks.
    std::uint64_t in_group = 0;
    for (std::size_t base = 0; base < text.size(); base += block) {
        std::size_t count = std::min(block, text.size() - base);
        for (std::size_t at = 0;;) {
            // Asks only for the lines the group still lacks. When a group ends on the block's last
            // byte, the next call gets zero bytes and must pass too few lines, or the loop would
            // not end.
            LinesPassed passed =
                pass_lines(bytes_of(text) + base + at, count - at, scan, every - in_group, compare);
            in_group += passed.lines;
            if (in_group < every)
                break;
            at += passed.next;
            starts.push_back(base + at);
            in_group = 0;
        }
    }
    return starts;
}

// Where every `every`-th line starts. Counting in blocks passes a line once
// its end is seen: the last line of the data only when an LF or a piece's
// cut ends it (a CR there waits for a byte that never comes).
std::vector<std::size_t> every_start(const std::vector<Line>& lines, const std::string& text,
                                     std::uint64_t every) {
    std::vector<std::size_t> starts;
    for (std::size_t k = every; k < lines.size(); k += every)
        starts.push_back(lines[k].start);
    // The piece is measured from the text, not taken from the line's length, because a dropped
    // Ctrl-Z makes that length one less than the bytes passed.
    bool last_passed =
        !text.empty() && (text.back() == '\n' || text.size() - lines.back().start == LONGEST_LINE);
    if (!lines.empty() && lines.size() % every == 0 && last_passed)
        starts.push_back(text.size());
    return starts;
}

struct Case {
    const char* name;
    std::string text;
    std::uint32_t piece;
    std::vector<Line> lines;
};

TEST(LineEnds, TheRuleLineByLine) {
    const std::vector<Case> cases = {
        {"nothing", "", 4096, {}},
        {"no line end", "abc", 4096, {{0, 3}}},
        {"CR LF", "ab\r\ncd\r\n", 4096, {{0, 2}, {4, 2}}},
        {"CR alone", "ab\rcd", 4096, {{0, 2}, {3, 2}}},
        {"lone LF", "ab\ncd\n", 4096, {{0, 2}, {3, 2}}},
        {"LF CR is two ends", "\n\r", 4096, {{0, 0}, {1, 0}}},
        {"CR CR LF", "\r\r\n", 4096, {{0, 0}, {1, 0}}},
        {"CR at the very end", "ab\r", 4096, {{0, 2}}},
        {"final Ctrl-Z", "abc\x1a", 4096, {{0, 3}}},
        {"Ctrl-Z after the last CR LF", "ab\r\n\x1a", 4096, {{0, 2}, {4, 0}}},
        {"Ctrl-Z inside a line stays",
         "a\x1a"
         "b",
         4096,
         {{0, 3}}},
        {"a piece", std::string(4097, 'a'), 4096, {{0, 4096}, {4096, 1}}},
        {"a piece and its line end", std::string(4096, 'a') + "\r\n", 4096, {{0, 4096}, {4096, 0}}},
        {"4,095 and CR LF", std::string(4095, 'a') + "\r\nb", 4096, {{0, 4095}, {4097, 1}}},
        {"a piece ending in Ctrl-Z", std::string(4095, 'a') + "\x1a" + "b", 4096, {{0, 4095}, {4096, 1}}},
        {"a short piece", "abcdefg\r\n", 3, {{0, 3}, {3, 3}, {6, 1}}},
    };
    // The reference is held to the table first, because the random tests below take its lines as
    // the truth. Blocks of 1 byte part each CR from its LF, while 65,536 bytes hold any of these
    // texts whole.
    for (const Case& c : cases) {
        EXPECT_EQ(reference_lines(c.text, c.piece), c.lines) << c.name;
        for (std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}, std::size_t{1} << 16})
            EXPECT_EQ(lines_by_blocks(c.text, block, c.piece), c.lines) << c.name << ", blocks of " << block;
    }
}

TEST(LineEnds, ACrAtTheBlocksEndWaitsForTheNextByte) {
    LineScan scan;
    std::string first = "ab\r";
    LineEnd end = next_line_end(bytes_of(first), first.size(), scan);
    EXPECT_EQ(end.status, LineEnd::CR_AT_END);
    EXPECT_EQ(end.length, 2u);
    std::string second = "\ncd";
    end = next_line_end(bytes_of(second), second.size(), scan);
    EXPECT_EQ(end.status, LineEnd::LINE_ENDS);
    // The length was counted in the first block and kept in the scan; neither the CR nor the LF
    // adds to it.
    EXPECT_EQ(end.length, 2u);
    EXPECT_EQ(end.next, 1u);  // the LF belongs to the line end
}

TEST(LineEnds, RandomDataInBlocksGivesTheSameLines) {
    std::mt19937 random(17);
    for (int round = 0; round < 40; ++round) {
        std::string text = random_line_end_text(random, 1 + random() % 40000);
        std::vector<Line> expected = reference_lines(text, LONGEST_LINE);
        // The sizes lie on and beside 64, and the largest exceeds the longest text, which makes a
        // single block.
        for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{65},
                                  std::size_t{4096}, std::size_t{1} << 20})
            ASSERT_EQ(lines_by_blocks(text, block, LONGEST_LINE), expected)
                << "round " << round << " block " << block;
    }
}

TEST(LineEnds, CountingWholeBlocksPassesTheSameLines) {
    std::mt19937 random(23);
    for (int round = 0; round < 40; ++round) {
        std::string text = random_line_end_text(random, 1 + random() % 40000);
        if (round % 4 == 0) {
            // Ordinary text: the strides counted whole, with pages inside them.
            text.clear();
            while (text.size() < 30000) {
                text.append(random() % 70, static_cast<char>('a' + random() % 26));
                text += random() % 3 == 0 ? "\n" : "\r\n";
            }
        }
        std::vector<Line> lines = reference_lines(text, LONGEST_LINE);
        for (std::uint64_t every : {1u, 2u, 23u, 64u, 100u, 1000u}) {
            // The expected starts depend on the text and `every` alone, so each compare and block
            // size must give this one list.
            std::vector<std::size_t> expected = every_start(lines, text, every);
            for (LineCompare compare : console::ALL_VECTOR_COMPARES) {
                if (!console::has_vector_compare(compare))
                    continue;
                for (std::size_t block : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{129},
                                          std::size_t{4096}, std::size_t{1} << 20})
                    ASSERT_EQ(starts_by_passing(text, block, every, compare), expected)
                        << "round " << round << " every " << every << " block " << block << " compare "
                        << static_cast<int>(compare);
            }
        }
    }
}

}  // namespace
