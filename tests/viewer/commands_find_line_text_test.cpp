// What L takes from the top line: leading blanks skipped, the dot leader
// cut, trailing spaces dropped.
#include "viewer/commands/find_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string searched_for(const std::string& top_line) {
    viewer::TextSpan span =
        viewer::find_line_text(reinterpret_cast<const std::uint8_t*>(top_line.data()), top_line.size());
    return top_line.substr(span.start, span.length);
}

TEST(FindLineText, CutsTheDotLeaderOfAContentsLine) {
    EXPECT_EQ(searched_for("Introduction ........ 3"), "Introduction");
    EXPECT_EQ(searched_for("Introduction........3"), "Introduction");
    EXPECT_EQ(searched_for("Introduction . . . . 3"), "Introduction");
    EXPECT_EQ(searched_for("   \t Chapter Two ..... 12"), "Chapter Two");
}

TEST(FindLineText, KeepsSectionNumbersAndSingleFullStops) {
    EXPECT_EQ(searched_for("3.2 Find, Find Next"), "3.2 Find, Find Next");
    EXPECT_EQ(searched_for("1.4.1 Title. More  "), "1.4.1 Title. More");
    EXPECT_EQ(searched_for("2.1 Pattern records .... 7"), "2.1 Pattern records");
    EXPECT_EQ(searched_for("Ends with a stop."), "Ends with a stop.");
}

TEST(FindLineText, KeepsTabsInsideAndTrailingTabs) {
    EXPECT_EQ(searched_for("a\tb"), "a\tb");
    EXPECT_EQ(searched_for("a\t"), "a\t");  // only spaces are trailing blanks here
}

TEST(FindLineText, LeavesNothingForBlankLinesAndLeadingLeaders) {
    for (const char* line : {"", "    ", " \t \t", "..Intro", " . .x", "  .. 3"}) {
        EXPECT_EQ(searched_for(line), "") << '"' << line << '"';
    }
}

TEST(FindLineText, NeverLooksPastTheLine) {
    // A full stop at the very end, and one before a final space: no leader.
    EXPECT_EQ(searched_for("x."), "x.");
    EXPECT_EQ(searched_for("x. "), "x.");
}

}  // namespace
