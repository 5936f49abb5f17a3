// The main loop: type-ahead is kept for the first passes (so queued
// keystrokes all run) and discarded afterwards; the colour question takes
// precedence over a keystroke parameter.
#include <gtest/gtest.h>

#include "settings/data_image.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

// Down at pass `pass` with End typed ahead behind it: whether End ran.
bool typed_ahead_end_runs_at(int pass) {
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(500));
    std::vector<ScriptStep> keys;
    for (int i = 0; i < pass; ++i)
        keys.push_back(ScriptStep{letter('z'), nullptr});
    keys.push_back(ScriptStep{pc::WORD_DOWN, nullptr, {pc::WORD_END}});
    keys.push_back(ScriptStep{letter('q'), nullptr});
    EXPECT_TRUE(run.run_steps({(run.folder() / "t.txt").string()}, keys));
    return shown_top_line(run.last_screen()) != 2;
}

TEST(MainLoop, KeepsTypeAheadForEighteenPassesThenDiscardsIt) {
    EXPECT_TRUE(typed_ahead_end_runs_at(0));
    EXPECT_TRUE(typed_ahead_end_runs_at(16));   // End is read at pass 17
    EXPECT_FALSE(typed_ahead_end_runs_at(17));  // pass 18 discards it
    EXPECT_FALSE(typed_ahead_end_runs_at(40));
    // The pass count wraps at 256: passes 256 to 273 keep type-ahead again.
    EXPECT_TRUE(typed_ahead_end_runs_at(256));
}

TEST(MainLoop, TheColourQuestionComesFirstAndTheKeystrokeParameterIsIgnored) {
    ViewerRun run;
    run.block.hue_state = 2;
    run.write_file("t.txt", numbered_lines(50));
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string(), "/E"}, {letter('y'), letter('q')}));
    ASSERT_EQ(run.waits(), 2);
    EXPECT_EQ(run.screens()[0].text(14, 19, 30), " Do you have a color monitor? ");
    EXPECT_EQ(run.screens()[1].text(1, 0, 8), " line 1 ");
}

TEST(MainLoop, FunctionKeysOneToSixGoToTheColourStepWhateverTheTable) {
    // Shift+F1 (54h) is no colour key; F6 is.
    ViewerRun run;
    run.block.find_attr = 0x0B;
    run.block.text_attr = 0xF0;
    run.write_file("t.txt", numbered_lines(5));
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {0x5400, 0x4000, letter('q')}));
    EXPECT_EQ(run.screens()[1].attr(1, 3), 0xF0);  // Shift+F1 did nothing
    std::vector<std::uint8_t> program = run.program_bytes();
    std::optional<std::size_t> marker = settings::find_settings_marker(program);
    ASSERT_TRUE(marker);
    EXPECT_EQ(program[*marker + 6], 0x1B);  // F6 stepped the find background
    EXPECT_EQ(program[*marker + 4], 0xF0);
}

}  // namespace
}  // namespace viewer_test
