// The search from here (/) through a running viewer: where it starts and
// that it never wraps, N and P on its hits, smart case, patterns and what
// is refused, and the marks on the screen.
#include "commands_fixture.h"

#include "pc/model/pattern_engine.h"

namespace commands_test {
namespace {

constexpr std::uint8_t MARK_ON_FIND_ATTR = 0xF4;  // the find colour, foreground and background exchanged

class FindHere : public CommandsTest {
  protected:
    void find_here(const std::string& text) {
        keys_.text("/" + text);
        press({pc::WORD_ENTER});
    }
    std::uint32_t hit_line() { return viewer().commands.find_hit_line; }
    // The attributes of a screen row's first count cells, one letter each:
    // t text, f find, m a mark over the find colour, ? anything else.
    std::string looks(int r, int count) {
        std::string out;
        for (int c = 0; c < count; ++c) {
            const std::uint8_t a = attr(r, c);
            out += a == TEXT_ATTR ? 't' : a == FIND_ATTR ? 'f' : a == MARK_ON_FIND_ATTR ? 'm' : '?';
        }
        return out;
    }
    int screen_row_of(std::uint32_t line) { return static_cast<int>(line - top_line()) + 1; }
};

TEST_F(FindHere, StartsAfterTheTopLineAndNeverWraps) {
    start(numbered_lines(200, 0, "entry "));
    press({pc::WORD_PAGE_DOWN, pc::WORD_PAGE_DOWN});  // top line 46
    ASSERT_EQ(top_line(), 46u);
    find_here("entry 4$");  // above the view: not found, as the search never wraps
    EXPECT_EQ(message_line(), " Text Not Found!");
    EXPECT_EQ(top_line(), 46u);
    press({pc::WORD_ENTER});
    find_here("entry 46$");  // the top line itself is not searched
    EXPECT_EQ(message_line(), " Text Not Found!");
    press({pc::WORD_ENTER});
    find_here("entry 1");  // entry 100 is the first one below
    EXPECT_EQ(hit_line(), 100u);
    EXPECT_EQ(top_line(), 95u);
    EXPECT_EQ(row_trimmed(6), "entry 100");
}

TEST_F(FindHere, NextAndPrevWalkItsHitsLikeFs) {
    start("top\r\nx one\r\nfiller\r\nx two\r\nx three\r\nend\r\n");
    find_here("^x");
    EXPECT_EQ(hit_line(), 1u);
    press({'n'});
    EXPECT_EQ(hit_line(), 3u);
    press({'n'});
    EXPECT_EQ(hit_line(), 4u);
    EXPECT_EQ(viewer().commands.find_history.size(), 3u);
    press({'n'});
    EXPECT_EQ(message_line(), " Text Not Found!");
    press({pc::WORD_ENTER, 'p'});
    EXPECT_EQ(hit_line(), 3u);
    press({'p', 'p'});
    EXPECT_EQ(message_line(), " Text Not Found!");
    press({pc::WORD_ENTER});
    EXPECT_EQ(hit_line(), 1u);
}

TEST_F(FindHere, NextFindsTheNextMatchInTheSameLineAndStepsPastEmptyOnes) {
    start("top\r\nab ab\r\n\r\nab\r\n");
    find_here("ab");
    EXPECT_EQ(viewer().commands.find_position, 5u);
    press({'n'});
    EXPECT_EQ(viewer().commands.find_position, 8u);
    find_here("^$");  // the empty line; N goes on to no other
    EXPECT_EQ(hit_line(), 2u);
    press({'n'});
    EXPECT_EQ(message_line(), " Text Not Found!");
}

TEST_F(FindHere, CaseIsFoldedUnlessTheTextHoldsACapital) {
    struct Case {
        const char* text;
        std::uint32_t line;  // 0: not found
    };
    const Case cases[] = {
        {"error", 1},                             // a plain text without capitals: either case
        {"Error", 3},                             // with one: exactly
        {"e[r]+or", 1},                           // a pattern folds alike
        {"E[r]+or", 3},         {"\\Werror", 2},  // the capital of an escape asks for nothing
        {"[[:upper:]]rror", 1},
    };
    for (const Case& c : cases) {
        start("top\r\nERROR one\r\n(error two\r\nError three\r\n");
        find_here(c.text);
        EXPECT_EQ(hit_line(), c.line) << c.text;
    }
}

TEST_F(FindHere, PatternsFindWhatTheTextsOfFCannot) {
    start("top\r\nid=1 took 3\r\nid=17 slow\r\nid=12 took 5\r\n");
    find_here("id=1.*took");
    EXPECT_EQ(hit_line(), 1u);
    press({'n'});
    EXPECT_EQ(hit_line(), 3u);
    find_here("id=1[0-9]+ took");
    EXPECT_EQ(hit_line(), 3u);
}

TEST_F(FindHere, AMissPastTheEndAtTheLastLineWithoutAnEnd) {
    start("top\r\nmiddle\r\nlast words");
    find_here("words$");
    EXPECT_EQ(hit_line(), 2u);
    press({'n'});
    EXPECT_EQ(message_line(), " Text Not Found!");
}

TEST_F(FindHere, ARefusedPatternSaysWhyAndLeavesViewAndSearch) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"(a", " Pattern Not Understood: a ( or ) Without Its Partner!"},
        {"[a", " Pattern Not Understood: a [ Without Its ]!"},
        {"\\", " Pattern Not Understood: a \\ Escape That Means Nothing!"},
        {"*x", " Pattern Not Understood: a Repeat Without Anything to Repeat!"},
        {"[z-a]", " Pattern Not Understood: a Class or Range That Means Nothing!"},
    };
    for (const Case& c : cases) {
        start("top\r\nx one\r\nfiller\r\nx two\r\n");
        find_here("x");
        ASSERT_EQ(hit_line(), 1u);
        find_here(c.text);
        EXPECT_EQ(message_line(), c.message) << c.text;
        press({pc::WORD_ENTER});
        EXPECT_EQ(hit_line(), 1u);
        press({'n'});  // the search in force goes on
        EXPECT_EQ(hit_line(), 3u) << c.text;
    }
}

TEST_F(FindHere, EscapeOrAnEmptyTextLeavesTheSearchInForce) {
    start("top\r\nx one\r\nfiller\r\nx two\r\n");
    find_here("x");
    keys_.text("/abc");
    press({pc::WORD_ESCAPE});
    find_here("");
    press({'n'});
    EXPECT_EQ(hit_line(), 3u);
}

TEST_F(FindHere, HostilePatternsEndAtOnce) {
    start("top\r\n" + std::string(100000, 'a') + "\r\n" + "end\r\n");
    find_here("(a*)*b");
    EXPECT_EQ(message_line(), " Text Not Found!");
    press({pc::WORD_ENTER});
    find_here(std::string(30, '(') + "a" + std::string(29, ')'));
    EXPECT_EQ(message_line(), " Pattern Not Understood: a ( or ) Without Its Partner!");
}

TEST_F(FindHere, EveryMatchOnTheScreenIsMarked) {
    start("top\r\nab x ab\r\nnone\r\nxab\r\n");
    find_here("ab");
    ASSERT_EQ(hit_line(), 1u);
    // The hit's line is in the find colour, its matches exchanged in it;
    // other lines keep their colours around the marks.
    EXPECT_EQ(looks(2, 9), "mmfffmmff");
    EXPECT_EQ(looks(3, 5), "ttttt");
    EXPECT_EQ(looks(4, 5), "tfftt");
    press({pc::WORD_ALT_U});
    EXPECT_EQ(looks(2, 4), "tttt");
    EXPECT_EQ(looks(4, 4), "tttt");
    press({'n'});  // the next hit marks again
    EXPECT_EQ(hit_line(), 1u);
    EXPECT_EQ(looks(2, 7), "mmfffmm");
    EXPECT_EQ(looks(4, 3), "tff");
}

TEST_F(FindHere, MarksFollowThePatternAndTheSidewaysView) {
    start("top\r\nid=9 took\r\n" + std::string(12, '.') + "id=42 took\tid=7 took\r\n");
    find_here("id=[0-9]+ took");
    ASSERT_EQ(hit_line(), 1u);
    press({pc::WORD_RIGHT});  // ten columns to the right
    // From column 12 - 10 = 2: "id=42 took", the tab to column 24 - 10, then the next.
    EXPECT_EQ(looks(3, 26),
              "tt"
              "ffffffffff"
              "tt"
              "fffffffff"
              "ttt");
}

TEST_F(FindHere, FOnlyHighlightsItsLineAndMarksNothing) {
    start("top\r\nab x ab\r\nxab\r\n");
    keys_.text("fab");
    press({pc::WORD_ENTER});
    EXPECT_EQ(looks(2, 7), "fffffff");
    EXPECT_EQ(looks(3, 3), "ttt");
}

TEST_F(FindHere, InAUtf8ViewLettersBeyondAsciiFoldToo) {
    start("top\r\ncr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65\r\nCR\xC3\x88ME BR\xC3\x9BL\xC3\x89\x45\r\n");
    ASSERT_TRUE(viewer().text_utf8);
    keys_.text("fBR\xC3\x9BL\xC3\x89\x45");  // F: BRÛLÉE finds brûlée
    press({pc::WORD_ENTER});
    EXPECT_EQ(hit_line(), 1u);
    press({'n'});
    EXPECT_EQ(hit_line(), 2u);
    find_here("cr\xC3\xA8me");  // a text without capitals folds in either case
    EXPECT_EQ(hit_line(), 1u);
    EXPECT_EQ(looks(2, 7), "mmmmmmf");  // the marks cover whole characters
    EXPECT_EQ(looks(3, 7), "fffffft");
    find_here("Cr\xC3\xA8me");  // one with a capital keeps its case
    EXPECT_EQ(message_line(), " Text Not Found!");
}

}  // namespace
}  // namespace commands_test
