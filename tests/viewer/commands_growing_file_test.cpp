// A file that grows or shrinks while it is shown: End, PgDn on the last page
// and F look at its size again.
#include <fstream>

#include "commands_fixture.h"

namespace commands_test {
namespace {

class GrowingFile : public CommandsTest {
  protected:
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next key runs.
    void append(const std::string& text) {
        std::ofstream(text_path(), std::ios::binary | std::ios::app) << text;
    }
    // Opening without app empties the file first, so it can become shorter.
    void replace(const std::string& text) { std::ofstream(text_path(), std::ios::binary) << text; }
};

TEST_F(GrowingFile, EndReachesLinesAppendedWhileShown) {
    start(numbered_lines(30));
    append(numbered_lines(100).substr(numbered_lines(30).size()));
    press({pc::WORD_END});
    EXPECT_EQ(viewer().total_lines, 100u);
    EXPECT_EQ(top_line(), 92u);  // the last page of 23 lines starts at line 92
    EXPECT_EQ(row_trimmed(1), "line 93");
    EXPECT_EQ(row_trimmed(8), "line 100");
}

TEST_F(GrowingFile, PgDnOnTheLastPageGoesOnIntoWhatWasAppended) {
    start(numbered_lines(30));
    press({pc::WORD_END});
    EXPECT_EQ(top_line(), 23u);
    append(numbered_lines(60).substr(numbered_lines(30).size()));
    press({pc::WORD_PAGE_DOWN});
    EXPECT_EQ(top_line(), 46u);
    EXPECT_EQ(row_trimmed(1), "line 47");
}

TEST_F(GrowingFile, FindsANewLineWithItsNumberAndHighlight) {
    start(numbered_lines(30));
    append("the new needle\r\n");
    keys_.text("fnew needle");
    press({pc::WORD_ENTER});
    EXPECT_EQ(viewer().commands.find_hit_line, 30u);
    EXPECT_EQ(viewer().total_lines, 31u);
    int row = static_cast<int>(30 - top_line()) + 1;
    EXPECT_EQ(row_trimmed(row), "the new needle");
    EXPECT_EQ(attr(row, 0), FIND_ATTR);
}

TEST_F(GrowingFile, AFileThatShrankShowsItsLinesAsTheyAreNow) {
    start(numbered_lines(200));
    press({pc::WORD_END});
    replace("only\r\nthree\r\nlines\r\n");
    press({pc::WORD_END});
    EXPECT_EQ(viewer().total_lines, 3u);
    EXPECT_EQ(top_line(), 0u);
    EXPECT_EQ(row_trimmed(1), "only");
    // Nothing of the longer file may remain below the three lines.
    EXPECT_EQ(row_trimmed(4), "");
}

// A file emptied while shown is an empty file, as one cut shorter is a
// shorter file: End shows the title and rows of an empty file, not the old
// title over blank rows.
TEST_F(GrowingFile, AFileEmptiedWhileShownShowsAsAnEmptyFile) {
    start("");
    press({pc::WORD_END});
    const std::string empty_title = row(0).replace(row(0).find("TEXT1"), 5, "TEXT2");
    start(numbered_lines(200));
    press({pc::WORD_END});
    ASSERT_NE(row(0), empty_title);
    replace("");
    press({pc::WORD_END});
    EXPECT_EQ(viewer().total_lines, 0u);
    EXPECT_EQ(top_line(), 0u);
    EXPECT_EQ(row(0), empty_title);
    EXPECT_EQ(row_trimmed(1), "");
}

TEST_F(GrowingFile, CtrlFFollowsTheEndUntilAKeyWhichIsUsedUp) {
    start(numbered_lines(30));
    append(numbered_lines(80).substr(numbered_lines(30).size()));
    keys_.key(pc::control_word(0x06));  // Ctrl+F
    keys_.typed_ahead('x');
    run();
    EXPECT_EQ(viewer().total_lines, 80u);
    // The last full screen: line 80 in the bottom row of 23.
    EXPECT_EQ(top_line(), 57u);
    EXPECT_EQ(row_trimmed(1), "line 58");
    EXPECT_EQ(row_trimmed(23), "line 80");
    EXPECT_NE(message_line(), " Following the end of the file...");
    EXPECT_EQ(queued_keys().size(), 0u);  // the x stopped the following and went
}

}  // namespace
}  // namespace commands_test
