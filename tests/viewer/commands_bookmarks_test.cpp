// L and Alt+L on a table of contents, and the bookmark keys B, J and W.
#include "commands_fixture.h"

namespace commands_test {
namespace {

std::string filler(int count) { return numbered_lines(count, 0, "filler "); }

// Contents in lines 1 to 6, the chapters far below them.
std::string contents_file() {
    return "Contents\r\n"
           "Introduction ........ 3\r\n"
           "Chapter Two . . . . . 12\r\n"
           "3.2 Find Next\r\n"
           "\t  Indented entry .... 20\r\n"
           "   \t \r\n"
           "..leader first\r\n" +
           filler(40) + "Introduction\r\n" + filler(30) + "Chapter Two\r\n" + filler(30) +
           "3.2 Find Next and more\r\n" + filler(10) + "Indented entry\r\n" + filler(10);
}

class Bookmarks : public CommandsTest {
  protected:
    // Puts line n at the top with Down keys.
    void scroll_to(int n) {
        for (int i = 0; i < n; ++i) {
            keys_.key(pc::WORD_DOWN);
        }
        run();
        ASSERT_EQ(top_line(), static_cast<std::uint32_t>(n));
    }
    void find_line_from(int n) {
        scroll_to(n);
        press({'l'});
    }
    std::string found_row() { return row_trimmed(1 + 3); }  // find_line_row 3
};

TEST_F(Bookmarks, FindLineSearchesTheTitleWithoutItsLeader) {
    const struct {
        int top;
        std::uint32_t found_line;
        const char* text;
    } cases[] = {
        {1, 47, "Introduction"},
        {2, 78, "Chapter Two"},
        {3, 109, "3.2 Find Next and more"},
        {4, 120, "Indented entry"},
    };
    for (const auto& c : cases) {
        start(contents_file());
        find_line_from(c.top);
        EXPECT_EQ(viewer().commands.find_hit_line, c.found_line) << c.text;
        EXPECT_EQ(found_row(), c.text);
        EXPECT_FALSE(viewer().commands.find_highlight) << c.text;
        EXPECT_EQ(attr(4, 0), TEXT_ATTR) << c.text;
    }
}

TEST_F(Bookmarks, FindLineDoesNothingOnBlankOrLeaderLines) {
    for (int top : {5, 6}) {
        start(contents_file());
        find_line_from(top);
        EXPECT_EQ(top_line(), static_cast<std::uint32_t>(top));
        EXPECT_EQ(viewer().commands.return_mark_set, 0) << top;
        EXPECT_NE(message_line(), " Text Not Found!") << top;
        press({pc::WORD_ALT_L});
        EXPECT_EQ(top_line(), static_cast<std::uint32_t>(top));
    }
}

TEST_F(Bookmarks, FindLineOnABlankLineStillDropsTheFindText) {
    // The find text is emptied before the top line is looked at, so an N
    // after such an L searches nothing; the history and highlight stay.
    start("   \t\r\nabc one\r\n" + filler(40) + "abc two\r\n" + filler(40) + "abc three\r\n");
    keys_.text("fabc");
    press({pc::WORD_ENTER, 'n'});
    ASSERT_EQ(viewer().commands.find_hit_line, 42u);
    press({0x4700, 'l'});  // Home: the blank line at the top
    EXPECT_EQ(viewer().commands.find_text[0], 0);
    EXPECT_EQ(viewer().commands.return_mark_set, 0);
    press({'n'});
    EXPECT_EQ(top_line(), 0u);
    EXPECT_EQ(viewer().commands.find_hit_line, 42u);
    EXPECT_NE(message_line(), " Text Not Found!");
    press({'p'});
    EXPECT_EQ(viewer().commands.find_hit_line, 1u);
    EXPECT_EQ(viewer().commands.find_highlight, 1);
}

TEST_F(Bookmarks, FindLineNeverFindsTheTopLineButFindsLinesBelowIt) {
    start("only once\r\n" + filler(5) + "twice\r\ntwice\r\n" + filler(40));
    press({'l'});
    EXPECT_EQ(message_line(), " Text Not Found!");
    press({'x'});
    EXPECT_EQ(top_line(), 0u);
    scroll_to(6);
    press({'l'});  // the next "twice" is the line just below, already on screen
    EXPECT_EQ(viewer().commands.find_hit_line, 7u);
}

TEST_F(Bookmarks, AltLReturnsToTheContentsLineEvenAfterAFailedSearch) {
    start(contents_file());
    find_line_from(1);
    ASSERT_EQ(viewer().commands.find_hit_line, 47u);
    press({pc::WORD_ALT_L, pc::WORD_ALT_L});
    EXPECT_EQ(top_line(), 1u);

    start("unique line\r\n" + filler(40));
    press({'l'});
    ASSERT_EQ(message_line(), " Text Not Found!");
    press({'x', pc::WORD_DOWN, pc::WORD_DOWN, pc::WORD_ALT_L});
    EXPECT_EQ(top_line(), 0u);
}

TEST_F(Bookmarks, AfterFindLineNDoesNothingAndPReportsNotFound) {
    start(contents_file());
    find_line_from(1);
    std::uint32_t top = top_line();
    press({'n'});
    EXPECT_EQ(top_line(), top);
    EXPECT_NE(message_line(), " Text Not Found!");
    press({'p'});
    EXPECT_EQ(message_line(), " Text Not Found!");
}

TEST_F(Bookmarks, LongTopLineIsSearchedByItsFirst79Characters) {
    std::string long_text(90, 'a');
    for (int i = 0; i < 90; ++i) {
        long_text[i] = static_cast<char>('a' + i % 26);
    }
    // The copy below ends after 79 characters, so only the cut text matches.
    start(long_text + "\r\n" + filler(30) + long_text.substr(0, 79) + "!\r\n" + filler(30));
    press({'l'});
    EXPECT_EQ(viewer().commands.find_hit_line, 31u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(viewer().commands.find_text.data())),
              long_text.substr(0, 79));
}

TEST_F(Bookmarks, JumpSwapAndReturnDoNothingBeforeUse) {
    start(numbered_lines(200, 0));
    scroll_to(10);
    press({'j', 'w', pc::WORD_ALT_L});
    EXPECT_EQ(top_line(), 10u);
    EXPECT_EQ(message_line().substr(52, 2), "  ");
}

TEST_F(Bookmarks, SetJumpAndSwap) {
    start(numbered_lines(200, 0));
    scroll_to(10);
    press({'b'});
    EXPECT_NE(message_line().find("JWB(ookmark)"), std::string::npos);
    press({pc::WORD_PAGE_DOWN, pc::WORD_PAGE_DOWN});
    press({'j'});
    EXPECT_EQ(top_line(), 10u);
    press({pc::WORD_PAGE_DOWN, 'w'});
    EXPECT_EQ(top_line(), 10u);
    press({'w'});
    EXPECT_EQ(top_line(), 33u);
    press({'w', 'w'});  // twice more: back where it was, bookmark unchanged
    EXPECT_EQ(top_line(), 33u);
    EXPECT_EQ(viewer().commands.bookmark.top_line, 10u);
}

}  // namespace
}  // namespace commands_test
