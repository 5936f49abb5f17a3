// Escape or Ctrl-C during a long find or print stops it: the view stays
// where it was and the message line says so.
#include "commands_fixture.h"

namespace commands_test {
namespace {

// About 4 MB of lines without the needle.
std::string long_file() {
    std::string text;
    while (text.size() < (4u << 20))
        text += "a line that holds nothing to find at all\r\n";
    return text;
}

class Stop : public CommandsTest {};

TEST_F(Stop, EscapeStopsAFindAndTheViewStays) {
    start(long_file() + "needle\r\n");
    press({pc::WORD_PAGE_DOWN});
    keys_.text("fneedle");
    keys_.key(pc::WORD_ENTER);
    keys_.typed_ahead(pc::WORD_ESCAPE);
    run();
    EXPECT_EQ(message_line(), " Find Stopped!");
    EXPECT_EQ(top_line(), 23u);
}

TEST_F(Stop, CtrlCStopsAPrintPartWay) {
    start(long_file());
    keys_.key(pc::WORD_ALT_P);
    keys_.typed_ahead(pc::WORD_CTRL_C);
    run();
    EXPECT_EQ(message_line(), " Printing Stopped!");
    EXPECT_GT(printed().size(), 0u);
    EXPECT_LT(printed().size(), long_file().size());
}

TEST_F(Stop, OtherKeysTypedAheadDoNotStopAFind) {
    start(long_file() + "needle\r\n");
    keys_.text("fneedle");
    keys_.key(pc::WORD_ENTER);
    keys_.typed_ahead('x');
    run();
    EXPECT_EQ(viewer().commands.find_hit_line, viewer().total_lines - 1);
}

// Keys that were waiting when the find began (here the keystroke parameter)
// run after it, an Escape among them too; one typed during the find stops it.
TEST_F(Stop, AnEscapeAlreadyWaitingRunsAfterTheFind) {
    start(long_file() + "needle\r\n", {"\"fneedle\"/R/E"});
    run();
    EXPECT_EQ(viewer().commands.find_hit_line, viewer().total_lines - 1);
    EXPECT_NE(message_line(), " Find Stopped!");
    EXPECT_TRUE(queued_keys().empty());  // the Escape was read, after the find
}

TEST_F(Stop, AnEscapeTypedDuringAFindStopsItBehindWaitingKeys) {
    start(long_file() + "needle\r\n", {"\"fneedle\"/R/E"});
    keys_.typed_ahead(pc::WORD_ESCAPE);
    run();
    // The stop's message took the waiting Escape as its key.
    EXPECT_NE(viewer().commands.find_hit_line, viewer().total_lines - 1);
    EXPECT_EQ(top_line(), 0u);
    EXPECT_TRUE(queued_keys().empty());
}

}  // namespace
}  // namespace commands_test
