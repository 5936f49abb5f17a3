// A file larger than what one look at the keyboard lets the index read: the
// first screen comes before the rest is indexed, the rest is read between
// keys, End reads it with a message and stops at a key typed meanwhile (not
// at keys typed ahead), and F indexes as it searches.
#include <cstdio>

#include "commands_fixture.h"
#include "viewer/core/page_index.h"

namespace commands_test {
namespace {

constexpr int LINES = 120000;  // about 1.7 MB: more than one slice of reading

std::string large_file() { return numbered_lines(LINES); }

// The title of the view whose top line is `line`, over a file of LINES lines.
std::string title_at(int line, int percent) {
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " Tintaray \x04 %6d \x04 %3d%% \x04 ", line, percent);
    return numbers;
}

class FileReading : public CommandsTest {};

// End as a keystroke: the keys behind it wait, so nothing is read between
// keys first and End reads the file itself, showing so; the q behind it runs.
TEST_F(FileReading, EndReadsAFileNotYetIndexedAndShowsItsLastPage) {
    start(large_file(), {"/K1\"q\""});
    run();
    EXPECT_EQ(viewer().run_state, viewer::RUN_QUIT);
    ASSERT_FALSE(keys_.screens().empty());
    EXPECT_EQ(waited_row(1, 24), " Reading the file... (any key stops)");
    const int last_page_top = (LINES - 1) / 23 * 23 + 1;
    EXPECT_EQ(row(0).substr(0, 28), title_at(last_page_top, 100));
    EXPECT_EQ(row_trimmed(1), "line " + std::to_string(last_page_top));
    EXPECT_TRUE(viewer::page_index_complete(viewer()));
}

TEST_F(FileReading, AKeyTypedDuringEndStopsItAndEndGoesOnLater) {
    start(large_file(), {"/K1"});
    keys_.typed_ahead('x');
    keys_.key(pc::WORD_DOWN);  // seen at the first wait
    run();
    // The x stopped End and was used up; the view stayed, and Down ran.
    EXPECT_EQ(top_line(), 1u);
    EXPECT_EQ(waited_row(1, 24).substr(0, 11), " <\x18\x19\x1a\x1b Page");
    press({pc::WORD_END});
    EXPECT_EQ(top_line(), static_cast<std::uint32_t>((LINES - 1) / 23 * 23));
    EXPECT_EQ(row(0).substr(0, 28), title_at((LINES - 1) / 23 * 23 + 1, 100));
}

// Between keys the rest is indexed; a key typed meanwhile runs at once and
// the reading goes on after it. The title shows the whole file's numbers
// by the time the viewer waits.
TEST_F(FileReading, TheRestIsIndexedBetweenKeysAndAKeyComesFirst) {
    keys_.typed_ahead(pc::WORD_PAGE_DOWN);
    start(large_file());
    press({pc::WORD_DOWN});
    EXPECT_TRUE(viewer::page_index_complete(viewer()));
    EXPECT_EQ(viewer().total_lines, static_cast<viewer::LineNumber>(LINES));
    EXPECT_EQ(top_line(), 24u);
    EXPECT_EQ(row(0).substr(0, 28), title_at(25, (25 + 22) * 100 / LINES));
}

// A find on a file not yet indexed takes its hit into the index as it
// goes: the hit's line number is exact, and the index reaches it.
TEST_F(FileReading, AFindIndexesAsItSearches) {
    start(large_file() + "needle\r\n", {"\"fneedle\"/R"});
    run();
    EXPECT_EQ(viewer().commands.find_hit_line, static_cast<viewer::LineNumber>(LINES));
    EXPECT_GE(viewer().total_lines, static_cast<viewer::LineNumber>(LINES));
    EXPECT_EQ(row_trimmed(6), "needle");
}

}  // namespace
}  // namespace commands_test
