// Every command on files that give them little to work with: an empty file,
// a file of NUL and control bytes, one long line without line ends.
#include "commands_fixture.h"

namespace commands_test {
namespace {

class OddFiles : public CommandsTest {
  protected:
    // Each command once, with the keys its prompts and messages wait for.
    void every_command() {
        keys_.text("fx");
        keys_.key(pc::WORD_ENTER).key('x');
        keys_.key('n').key('x').key('p').key('x').key('l').key('x');
        keys_.key('b').key('j').key('w').key(pc::WORD_ALT_L).key(pc::WORD_ALT_F).key(pc::WORD_ESCAPE);
        keys_.key(pc::WORD_ALT_T).key(pc::WORD_DOWN).key(pc::WORD_DOWN).key(pc::WORD_ALT_P);
        keys_.text("s5");
        keys_.key(pc::WORD_ENTER).key('t').key('?').key('x').key('r').key('r');
        run();
    }
};

TEST_F(OddFiles, EmptyFile) {
    start("");
    every_command();
    EXPECT_EQ(top_line(), 0u);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

TEST_F(OddFiles, NulAndControlBytes) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes += static_cast<char>(i % 7 == 0 ? 0 : (i * 31) % 256);
    }
    start(bytes + "\r\n" + bytes);
    every_command();
    EXPECT_EQ(message_line().substr(0, 2), " <");
    EXPECT_LE(viewer().view.top_line_in_page, viewer().rows_per_page - 1);
}

TEST_F(OddFiles, LongLineWithoutLineEnds) {
    start(std::string(20000, 'x') + "needle" + std::string(5000, '.'));
    keys_.text("fneedle");
    press({pc::WORD_ENTER});
    EXPECT_EQ(viewer().commands.find_hit_line, 4u);  // pieces of 4,096 bytes
    every_command();
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

}  // namespace
}  // namespace commands_test
