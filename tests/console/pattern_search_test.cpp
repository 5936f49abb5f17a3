// The search of a file for the find pattern: whole lines across the read
// window and the views, ^ only at a line's real start, the last line
// without its end, and the start in a line's middle.
#include "host/linux/linux_pc.h"
#include "console/pattern_search.h"
#include "pc/host_services.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace console;

namespace {

class PatternSearch : public ::testing::Test {
  protected:
    host::LinuxPc machine;
    TempFolder dir;

    PatternSearchResult search(const std::string& bytes, const char* pattern, std::uint64_t from = 0) {
        pc::PatternOptions options;
        EXPECT_EQ(pc::set_find_pattern(machine, reinterpret_cast<const std::uint8_t*>(pattern),
                                       static_cast<std::uint32_t>(std::strlen(pattern)), options),
                  pc::PatternStatus::READY);
        const std::string path = dir.write("s.txt", bytes);
        const pc::HandleResult h = machine.dos_open(path.c_str(), 0);
        EXPECT_TRUE(h.ok());
        machine.dos_seek(h.handle, 0, static_cast<std::int64_t>(from));
        const PatternSearchResult r = search_pattern(machine, h.handle);
        machine.dos_close(h.handle);
        return r;
    }
};

}  // namespace

TEST_F(PatternSearch, LinesLongerThanTheReadersPiecesAreMatchedWhole) {
    struct Case {
        std::size_t before;  // bytes of the long line ahead of its end
        const char* pattern;
    };
    // Lines of 5,000 bytes (more than the reader's 4,096-byte pieces) and
    // 70,000 (more than one read window), matched from their start to their
    // end, also where a window's end falls inside the match.
    for (const Case& c : {Case{5000, "^x+ end$"}, Case{70000, "^x+ end$"}, Case{65530, "x{10} end"}}) {
        const std::string line = std::string(c.before, 'x') + " end";
        const PatternSearchResult r = search("top\r\n" + line + "\r\nnext\r\n", c.pattern);
        ASSERT_TRUE(r.found) << c.before << " " << c.pattern;
        EXPECT_EQ(r.distance + r.length, 5 + line.size()) << c.before;
    }
}

TEST_F(PatternSearch, ALineEndOnAWindowsEdgeAndTheLastLineWithoutOne) {
    // The first window ends between the CR and the LF of a line end: no empty
    // line is seen between them, and ^$ finds the real one further down.
    const std::string first(65534, 'a');
    const PatternSearchResult empty = search(first + "\r\nb\r\n\r\nlast", "^$");
    ASSERT_TRUE(empty.found);
    EXPECT_EQ(empty.distance, first.size() + 5);
    const PatternSearchResult last = search(first + "\r\nthe last words", "words$");
    ASSERT_TRUE(last.found);
    EXPECT_EQ(last.distance, first.size() + 11);
}

TEST_F(PatternSearch, FromALinesMiddleCaretIsBehindAndDistancesCountFromThere) {
    const std::string text = "ab ab\nab\n";
    EXPECT_EQ(search(text, "^ab", 1).distance, 5u);  // the next line's start, from offset 1
    EXPECT_EQ(search(text, "ab", 1).distance, 2u);
    EXPECT_EQ(search(text, "^ab", 6).distance, 0u);  // a line's start is one
    EXPECT_FALSE(search(text, "^b", 1).found);
}

TEST_F(PatternSearch, MatchesAcrossTheSlicesAndViewsOfALargeFile) {
    // More than one 64 MB view: the match straddles the 1 MB slice and the
    // view boundaries inside a long line, and one lies in the bytes read
    // after the last view.
    const std::size_t view = 64u << 20;
    std::string bytes;
    bytes.reserve(view + (2u << 20));
    const std::string filler = std::string(63, 'f') + "\n";
    while (bytes.size() + filler.size() < (1u << 20) - 10)
        bytes += filler;
    bytes += "slice " + std::string(20, 'y') + " edge\n";
    while (bytes.size() + filler.size() < view - 10)
        bytes += filler;
    bytes += "view " + std::string(20, 'z') + " edge\n";
    while (bytes.size() + filler.size() < view + (1u << 20))
        bytes += filler;
    bytes += "tail edge\n";
    const std::size_t slice_hit = bytes.find("slice ");
    const std::size_t view_hit = bytes.find("view ");
    const std::size_t tail_hit = bytes.find("tail ");
    EXPECT_EQ(search(bytes, "^slice y+ edge$").distance, slice_hit);
    EXPECT_EQ(search(bytes, "^view z+ edge$").distance, view_hit);
    EXPECT_EQ(search(bytes, "^tail edge$").distance, tail_hit);
    EXPECT_FALSE(search(bytes, "^f+g").found);
}

TEST_F(PatternSearch, LinesThatHoldThePatternsTextsButDoNotMatchArePassedOver) {
    struct Case {
        const char* pattern;
        const char* text;
        std::uint64_t distance;
    };
    const Case cases[] = {
        {"ERROR|FATAL", "error\nfatal\nno FATAL", 15},  // the texts are looked for folded, matched exactly
        {"id=1[0-9]+ took", "id=1 took\nid=2 took\nx id=12 took", 22},
        {"Error", "ERROR error\nError", 12},
        {"\\d+ ms$", "5 ms x\n7 ms", 7},
        {"[0-9]{4}-[0-9]{2}", "a-b 12-34\nx 2026-12", 12},  // the one sign every match needs
    };
    for (const Case& c : cases) {
        const PatternSearchResult r = search(c.text, c.pattern);
        EXPECT_TRUE(r.found) << c.pattern;
        EXPECT_EQ(r.distance, c.distance) << c.pattern;
    }
}
