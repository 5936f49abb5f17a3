// The keys of other pagers on keys the command table leaves free: g and G
// told apart before lower-casing, a number before g, G and %, k, d, u, >.
// The keys of the command table keep their meaning.
#include "commands_fixture.h"

namespace commands_test {
namespace {

class PagerKeys : public CommandsTest {};

// 200 lines "line 0".."line 199", pages of 23 rows.
TEST_F(PagerKeys, EachKeyTakesTheViewToItsLine) {
    struct Case {
        std::string typed;  // from the view at line 100
        std::uint32_t top_line;
    };
    const std::vector<Case> cases = {
        {"g", 0},      {"G", 184},   {"50g", 49}, {"50G", 49},   {"1g", 0},  {"0g", 0},
        {"999G", 199}, {"50%", 100}, {"0%", 0},   {"100%", 199}, {"k", 99},  {"K", 99},
        {"d", 111},    {"u", 89},    {"dd", 122}, {"5x", 100},   {"5xg", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start(numbered_lines(200, 0));
        type("101g");
        ASSERT_EQ(top_line(), 100u);
        type(c.typed);
        EXPECT_EQ(top_line(), c.top_line);
        EXPECT_EQ(row_trimmed(1), "line " + std::to_string(c.top_line));
        EXPECT_EQ(viewer().view.top_line,
                  viewer().view.top_page * viewer().rows_per_page + viewer().view.top_line_in_page);
    }
}

// u at the top and d at the end stop at the first and the last line.
TEST_F(PagerKeys, HalfPagesStopAtTheEnds) {
    start(numbered_lines(30, 0));
    type("u");
    EXPECT_EQ(top_line(), 0u);
    type("ddddd");
    EXPECT_EQ(top_line(), 29u);
    EXPECT_EQ(row_trimmed(1), "line 29");
}

// > shows the end of the longest line on the screen, in steps of 10
// columns; < goes back.
TEST_F(PagerKeys, GreaterThanShowsTheEndOfTheLongestLine) {
    start("short\r\n" + std::string(150, 'a') + "END\r\n" + numbered_lines(40, 0) + std::string(500, 'z') +
          "\r\n");
    type(">");
    // 153 columns on 80: the offset is the next step of 10 past 73.
    EXPECT_EQ(viewer().view.horizontal_offset, 80u);
    EXPECT_NE(row(2).find("END"), std::string::npos) << row(2);
    type("<");
    EXPECT_EQ(viewer().view.horizontal_offset, 0u);
}

}  // namespace
}  // namespace commands_test
