// The main loop: type-ahead is dropped only when a slow command let it pile
// up; the colour question takes precedence over a keystroke parameter.
#include <gtest/gtest.h>

#include <memory>

#include "settings/data_image.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

// A clock for the model that moves on by step_ms each time it is read, so
// that every command seems to take that long.
void clock_stepping(pc::PcModel& machine, std::uint64_t step_ms, std::uint64_t start_ms = 0) {
    auto now = std::make_shared<std::uint64_t>(start_ms);
    machine.set_clock([now, step_ms] { return *now += step_ms; });
}

// Down at pass `pass`, each command taking command_ms, with End typed while
// Down runs: whether End ran.
bool end_typed_during_down_runs(int pass, std::uint64_t command_ms) {
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(500));
    std::vector<ScriptStep> keys;
    keys.push_back(ScriptStep{letter('z'), [command_ms](pc::PcModel& m) { clock_stepping(m, command_ms); }});
    for (int i = 1; i < pass; ++i)
        keys.push_back(ScriptStep{letter('z'), nullptr});
    keys.push_back(ScriptStep{pc::WORD_DOWN, nullptr, {}, {pc::WORD_END}});
    keys.push_back(ScriptStep{letter('q'), nullptr});
    EXPECT_TRUE(run.run_steps({(run.folder() / "t.txt").string()}, keys));
    return shown_top_line(run.last_screen()) != 2;
}

// Keys typed while a command runs are dropped only when it ran slowly
// (three clock ticks, about 165 ms, or more), at any pass.
TEST(MainLoop, KeysTypedDuringASlowCommandAreDroppedAndOnlyThen) {
    EXPECT_TRUE(end_typed_during_down_runs(1, 0));
    EXPECT_TRUE(end_typed_during_down_runs(1, 100));  // under two ticks
    EXPECT_FALSE(end_typed_during_down_runs(1, 200));
    EXPECT_TRUE(end_typed_during_down_runs(40, 0));
    EXPECT_FALSE(end_typed_during_down_runs(40, 200));
    EXPECT_FALSE(end_typed_during_down_runs(256, 200));
}

// The clock of the PC counts ticks from midnight and starts again at 0; a
// command that runs across midnight is as long as it was. Its clock is set as
// Down comes, so that Down's key is read just before midnight.
TEST(MainLoop, ACommandAcrossMidnightTakesItsOwnLength) {
    // The first millisecond whose tick count is a whole day.
    constexpr std::uint64_t MIDNIGHT_MS = 86399998;
    const auto end_ran = [](std::uint64_t command_ms) {
        ViewerRun run;
        run.write_file("t.txt", numbered_lines(500));
        const std::uint64_t start = MIDNIGHT_MS - 1 - command_ms;
        std::vector<ScriptStep> keys;
        keys.push_back(
            ScriptStep{pc::WORD_DOWN,
                       [command_ms, start](pc::PcModel& m) { clock_stepping(m, command_ms, start); },
                       {},
                       {pc::WORD_END}});
        keys.push_back(ScriptStep{letter('q'), nullptr});
        EXPECT_TRUE(run.run_steps({(run.folder() / "t.txt").string()}, keys));
        return shown_top_line(run.last_screen()) != 2;
    };
    EXPECT_TRUE(end_ran(10));    // quick: the keys typed meanwhile stay
    EXPECT_FALSE(end_ran(400));  // slow: they are dropped
}

// A burst (a paste, a key repeat, a turn of the wheel) is all waiting when
// its first key is read, so every key of it counts, however slow each is.
TEST(MainLoop, EveryKeyOfABurstRunsEvenWhenEachCommandIsSlow) {
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(500));
    auto burst = [](pc::PcModel& m) {
        clock_stepping(m, 500);
        for (int i = 0; i < 9; ++i)
            m.push_key(pc::WORD_DOWN);
    };
    ASSERT_TRUE(run.run_steps({(run.folder() / "t.txt").string()},
                              {ScriptStep{pc::WORD_DOWN, burst}, ScriptStep{letter('q'), nullptr}}));
    EXPECT_EQ(shown_top_line(run.last_screen()), 11);
    EXPECT_EQ(run.waits(), 2);  // the ten Downs ran without a wait between them
}

// More keys typed at once than the BIOS buffer's fifteen: those held behind
// it were typed before any slow command ran, so all of them run, in order,
// before the viewer waits again; a key typed while one of them runs slowly
// is still dropped.
TEST(MainLoop, KeysHeldBehindAFullBufferRunInOrderAfterSlowCommands) {
    for (bool late_key : {false, true}) {
        SCOPED_TRACE(late_key ? "an End typed during the first Down" : "only the keys typed at once");
        ViewerRun run;
        run.write_file("t.txt", numbered_lines(500));
        // Twenty-three Downs, then the step's own Down behind them.
        auto typed_at_once = [](pc::PcModel& m) {
            clock_stepping(m, 200);
            for (int i = 0; i < 23; ++i)
                m.type_key(pc::WORD_DOWN);
        };
        ScriptStep first{pc::WORD_DOWN, typed_at_once};
        if (late_key)
            first.typed_while_running = {pc::WORD_END};
        ASSERT_TRUE(
            run.run_steps({(run.folder() / "t.txt").string()}, {first, ScriptStep{letter('q'), nullptr}}));
        ASSERT_EQ(run.waits(), 2);
        EXPECT_EQ(shown_top_line(run.last_screen()), 25);
    }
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
