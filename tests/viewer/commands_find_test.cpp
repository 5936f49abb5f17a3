// F, Alt+F, N and P through a running viewer: where the hit's line is
// placed, case folding, trailing blanks, the history walk.
#include "commands_fixture.h"

namespace commands_test {
namespace {

// Types searches into a running viewer and checks both the search state and the screen they leave.
// find() queues F and the text without running anything; press() then adds Enter and runs the main
// loop until the script is used up, so values read afterwards are settled. Files numbered from 0
// make the number in a line equal its line index, the value find_hit_line holds. With 23 text rows
// on the 25-row screen, hit line h is drawn on row h - top_line + 1.
class Find : public CommandsTest {
  protected:
    void find(const std::string& text) {
        keys_.text("f" + text);
        press({pc::WORD_ENTER});
    }
    // The screen row (1-based text rows) on which the hit line is drawn.
    int hit_row() { return static_cast<int>(viewer().commands.find_hit_line - top_line()) + 1; }
    // Looks at both edge columns, 0 and 79, so a highlight on the matched word alone does not
    // count as a highlighted row.
    bool row_highlighted(int r) { return attr(r, 0) == FIND_ATTR && attr(r, 79) == FIND_ATTR; }
};

TEST_F(Find, HitInTheFirstLineStaysOnTheFirstRow) {
    start("needle here\r\n" + numbered_lines(60, 0));
    find("needle");
    EXPECT_EQ(top_line(), 0u);
    EXPECT_EQ(viewer().commands.find_hit_line, 0u);
    EXPECT_EQ(row_trimmed(1), "needle here");
    EXPECT_TRUE(row_highlighted(1));
    EXPECT_FALSE(row_highlighted(2));
}

// The view starts find_row lines above the hit: 140 - 5 = 135, which puts the hit on row 140 - 135
// + 1 = 6.
TEST_F(Find, HitFarDownIsShownOnTheFindRow) {
    start(numbered_lines(200, 0));
    find("line 140");
    EXPECT_EQ(viewer().commands.find_hit_line, 140u);
    EXPECT_EQ(top_line(), 135u);  // find_row 5
    EXPECT_EQ(row_trimmed(6), "line 140");
    EXPECT_TRUE(row_highlighted(6));
    // The position is held both as an absolute line and as page plus offset, and the two must
    // agree after a jump: 135 = 5 * 23 + 20.
    EXPECT_EQ(viewer().view.top_line,
              viewer().view.top_page * viewer().rows_per_page + viewer().view.top_line_in_page);
}

TEST_F(Find, HitInAPagesFirstLinesStartsTheViewInThePageBefore) {
    start(numbered_lines(200, 0));
    find("line 24");  // page 1 begins with line 23
    EXPECT_EQ(top_line(), 19u);
    EXPECT_EQ(viewer().view.top_page, 0u);
    EXPECT_EQ(viewer().view.top_line_in_page, 19u);
    EXPECT_EQ(row_trimmed(6), "line 24");
}

TEST_F(Find, HitCloserToTheStartThanTheFindRowKeepsItsOwnRow) {
    start(numbered_lines(200, 0));
    find("line 2");  // line 2 comes before line 20
    EXPECT_EQ(top_line(), 0u);
    EXPECT_EQ(hit_row(), 3);
    EXPECT_TRUE(row_highlighted(3));
}

TEST_F(Find, LettersMatchInEitherCaseOtherBytesExactly) {
    start("zero\r\nxAbC one\r\n\x82t\xE9\r\nabc two\r\n");
    find("aBc");
    EXPECT_EQ(viewer().commands.find_hit_line, 1u);
    press({'n'});
    EXPECT_EQ(viewer().commands.find_hit_line, 3u);
    find("\xE9");
    EXPECT_EQ(viewer().commands.find_hit_line, 2u);
    // Accented letters are not folded: E acute (90h) does not find e acute (82h).
    find("\x90");
    EXPECT_EQ(message_line(), " Text Not Found!");
}

TEST_F(Find, TrailingBlanksAreNotSearchedLeadingOnesAre) {
    start(numbered_lines(30, 0));
    find("line 7   ");
    EXPECT_EQ(viewer().commands.find_hit_line, 7u);
    EXPECT_EQ(viewer().commands.find_length, 6u);
    // The text "ine" is in every line, but always after an l, so a miss proves that the leading
    // blank was kept.
    find(" ine");
    EXPECT_EQ(message_line(), " Text Not Found!");
}

TEST_F(Find, NextAfterTheLastHitReportsNotFoundAndStays) {
    start("x one\r\nfiller\r\nx two\r\nfiller\r\nx three\r\nend\r\n");
    find("x ");
    press({'n', 'n'});
    EXPECT_EQ(viewer().commands.find_hit_line, 4u);
    std::uint32_t top = top_line();
    press({'n', 'q'});  // the message's key is used up: no quit
    // Two waits back is the message waiting for its key; the last wait is the main loop's, after q
    // has closed the message.
    EXPECT_EQ(waited_row(2, 24), " Text Not Found!");
    EXPECT_NE(viewer().run_state, viewer::RUN_QUIT);
    EXPECT_EQ(message_line().substr(0, 2), " <");
    EXPECT_EQ(viewer().commands.find_hit_line, 4u);
    EXPECT_EQ(top_line(), top);
    EXPECT_TRUE(viewer().commands.find_highlight);
    // Every further N reports the same.
    press({'n'});
    EXPECT_EQ(message_line(), " Text Not Found!");
}

TEST_F(Find, PrevWalksBackAndNextFindsTheDroppedHitAgain) {
    start(numbered_lines(100, 0, "row x"));
    find("x");  // hits in lines 0, 1, 2, ...
    press({'p'});
    EXPECT_EQ(message_line(), " Text Not Found!");  // one hit only
    // Closes the message, which would otherwise use up the first N below.
    press({'x'});
    press({'n', 'n'});
    EXPECT_EQ(viewer().commands.find_hit_line, 2u);
    press({'p'});
    EXPECT_EQ(viewer().commands.find_hit_line, 1u);
    EXPECT_TRUE(row_highlighted(hit_row()));
    press({'n'});
    EXPECT_EQ(viewer().commands.find_hit_line, 2u);
    EXPECT_EQ(viewer().commands.find_history.size(), 3u);
}

TEST_F(Find, AltFFindsWithoutHighlightAndClearsAnOldOne) {
    start(numbered_lines(100, 0));
    find("line 50");
    ASSERT_TRUE(row_highlighted(hit_row()));
    // Queued by hand because find() always types a plain F.
    keys_.key(pc::WORD_ALT_F).text("line 60");
    press({pc::WORD_ENTER});
    EXPECT_EQ(viewer().commands.find_hit_line, 60u);
    EXPECT_FALSE(viewer().commands.find_highlight);
    for (int r = 1; r <= 23; ++r) {
        EXPECT_FALSE(row_highlighted(r)) << r;
    }
    press({'n'});  // N keeps the mode of the find that started the search
    EXPECT_FALSE(viewer().commands.find_highlight);
}

// Escape empties the search text, so N has nothing to look for and gives no message, yet the hits
// 0, 1, 2 remain and P steps from 2 to 1.
TEST_F(Find, EscapeAtThePromptLeavesNDeadAndTheHistoryToP) {
    start(numbered_lines(100, 0, "row x"));
    find("x");
    press({'n', 'n'});
    keys_.text("fline");
    press({pc::WORD_ESCAPE});
    EXPECT_EQ(viewer().commands.find_text[0], 0);
    std::uint32_t hit = viewer().commands.find_hit_line;
    press({'n'});
    EXPECT_EQ(viewer().commands.find_hit_line, hit);
    EXPECT_NE(message_line(), " Text Not Found!");
    press({'p'});
    EXPECT_EQ(viewer().commands.find_hit_line, 1u);
}

// Unlike Escape, Enter on an empty field also drops the hits found so far and resets the search
// position.
TEST_F(Find, EnterOnAnEmptyFieldSearchesNothing) {
    start(numbered_lines(100, 0, "row x"));
    find("x");
    press({'n'});
    find("");
    EXPECT_TRUE(viewer().commands.find_history.empty());
    EXPECT_EQ(viewer().commands.find_position, 0u);
    EXPECT_NE(message_line(), " Text Not Found!");
}

TEST_F(Find, PromptShowsItsLabelAndField) {
    start(numbered_lines(10, 0));
    keys_.text("fab");
    run();  // the script ends while the field waits for its next key
    EXPECT_EQ(message_line(), " Text to Find (from top of file): ab");
    // The label fills columns 0 to 33, so the field starts at 34; after "ab" the cursor stands at
    // 34 + 2 = 36.
    EXPECT_EQ(attr(viewer().rows_per_page + 1, 34), MESSAGE_ATTR);
    EXPECT_TRUE(machine().cursor().visible);
    EXPECT_EQ(machine().cursor().column, 36);
}

TEST_F(Find, PromptShowsWholeWhenTheViewIsScrolledRight) {
    start(numbered_lines(10, 0));
    press({0x4D00, 0x4D00});  // Right, Right: 20 columns hidden
    keys_.text("fne");
    press({pc::WORD_ENTER});
    // Two waits back is the prompt waiting for Enter, with both letters already drawn.
    EXPECT_EQ(waited_row(2, 24), " Text to Find (from top of file): ne");
    EXPECT_FALSE(machine().cursor().visible);
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

TEST_F(Find, HistoryKeepsTheNewestHitsOnly) {
    start(numbered_lines(1100, 0, "x"));
    find("x");
    for (int i = 0; i < 1050; ++i) {
        keys_.key('n');
    }
    run();
    EXPECT_EQ(viewer().commands.find_history.size(), viewer::FIND_HISTORY_LIMIT);
    EXPECT_EQ(viewer().commands.find_hit_line, 1050u);
    press({'p'});
    EXPECT_EQ(viewer().commands.find_hit_line, 1049u);
}

TEST_F(Find, AnyThirtyBytesCanBeSearchedFor) {
    std::string contents = numbered_lines(40, 0);
    std::string odd;
    for (int i = 0; i < 30; ++i) {
        odd += static_cast<char>(0x80 + i * 4);
    }
    contents += "tail" + odd + "\r\n";
    start(contents);
    keys_.key('f');
    // Taken as unsigned char, since a negative char would widen to a key word with FFh in its high
    // byte.
    for (unsigned char c : odd) {
        keys_.key(c);
    }
    press({pc::WORD_ENTER});
    EXPECT_EQ(viewer().commands.find_hit_line, 40u);
    EXPECT_EQ(viewer().commands.find_length, 30u);
}

}  // namespace
}  // namespace commands_test
