// A log that grows while the real viewer shows it in tmux: End reaches the
// appended lines, F finds a new one with its line number, and Ctrl+F keeps
// the view at the end as more lines come, until a key.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pane.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;

constexpr char LEGEND_END[] = "B(ookmark) Q(uit) ?=Help";

class GrowingLog : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = e2e::why_no_viewer_in_tmux(); !missing.empty())
            GTEST_SKIP() << missing;
        folder_ = e2e::folder_with_viewer("tintary-log");
        append(0, 30);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) {
            fs::remove_all(folder_, ignored);
        }
    }
    // Entries first to last-1, as a program writing its log adds them.
    void append(int first, int last) {
        std::ofstream log(folder_ / "app.log", std::ios::binary | std::ios::app);
        for (int i = first; i < last; ++i) {
            log << "entry " << i << " of the log\n";
        }
    }

    fs::path folder_;
};

TEST_F(GrowingLog, EndFindAndFollowSeeWhatIsAppended) {
    Pane pane(folder_, 25);
    pane.start("./tintary app.log");
    ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
    pane.keys({"n"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();

    append(30, 100);
    pane.keys({"End"});
    ASSERT_TRUE(pane.wait_for("entry 99 of the log")) << pane.dump();

    append(100, 101);
    std::ofstream(folder_ / "app.log", std::ios::binary | std::ios::app) << "a brand new line\n";
    pane.keys({"Home", "f"});
    pane.text("brand new");
    pane.keys({"Enter"});
    // Line 102 (from 1) stands on the find row, 8, and the title shows the
    // top line's number.
    ASSERT_TRUE(pane.wait_for("a brand new line", 8)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("     95 ", 0)) << pane.dump();

    pane.keys({"C-f"});
    ASSERT_TRUE(pane.wait_for(" Following the end of the file...", 24)) << pane.dump();
    append(200, 260);
    ASSERT_TRUE(pane.wait_for("entry 259 of the log")) << pane.dump();
    pane.keys({"x"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
}

}  // namespace
