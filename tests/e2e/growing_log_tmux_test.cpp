// A log that grows while the real viewer shows it in tmux: End reaches the
// appended lines, F finds a new one with its line number, and Ctrl+F keeps
// the view at the end as more lines come, until a key.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;

using e2e::LEGEND_END;

class GrowingLog : public e2e::EndToEnd {
  protected:
    GrowingLog() : e2e::EndToEnd("tintary-log") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        append(0, 30);
    }
    // Entries first to last-1, as a program writing its log adds them.
    void append(int first, int last) {
        std::ofstream log(folder_ / "app.log", std::ios::binary | std::ios::app);
        for (int i = first; i < last; ++i) {
            log << "entry " << i << " of the log\n";
        }
    }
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
