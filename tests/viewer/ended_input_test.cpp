// When the terminal's input ends for good (the key source says so), every
// waiting read gives Escape: the viewer must then end, wherever it waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/linux/linux_pc.h"
#include "viewer/main/start_up.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

struct StillWaiting {};

// Runs the viewer with a key source that has ended. Each wait for a key shows
// the screen first; a viewer that keeps waiting after that many is stuck.
bool ends_without_input(ViewerRun& run, const std::vector<std::string>& arguments) {
    if (!std::filesystem::exists(run.program()))
        run.write_program();
    host::LinuxPc machine(run.config);
    machine.set_command_line(arguments);
    machine.set_environment({"PATH=/bin"}, run.program().string());
    machine.set_key_source([](pc::PcModel&, bool wait) { return !wait; });
    int waits = 0;
    machine.set_presenter([&](pc::PcModel&) {
        if (++waits > 1000)
            throw StillWaiting{};
    });
    try {
        viewer::run_viewer(machine);
    } catch (const StillWaiting&) {
        return false;
    }
    return machine.exited() && machine.exit_code() == 0;
}

TEST(EndedInput, EndsTheViewerAtTheColourQuestionAndKeepsTheQuestion) {
    ViewerRun run;
    run.block.hue_state = settings::HUE_ASK;
    const std::string text = run.write_file("t.txt", numbered_lines(5)).string();
    run.write_program();
    const std::vector<std::uint8_t> before = run.program_bytes();
    EXPECT_TRUE(ends_without_input(run, {text}));
    // Unanswered, the question is asked again at the next start.
    EXPECT_EQ(run.program_bytes(), before);
}

TEST(EndedInput, EndsTheViewerInTheMainLoopAndAtItsMessages) {
    for (const char* name : {"t.txt", "missing.txt"}) {
        ViewerRun run;
        run.block.hue_state = 1;
        run.write_file("t.txt", numbered_lines(5));
        EXPECT_TRUE(ends_without_input(run, {(run.folder() / name).string()})) << name;
    }
}

}  // namespace
}  // namespace viewer_test
