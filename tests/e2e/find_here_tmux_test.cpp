// The search from here in a real terminal: a log, / with a pattern, N
// twice, the matches on the screen marked in the find colour, and Esc U
// taking the marks away.
#include <filesystem>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

using e2e::Pane;

constexpr char LEGEND_END[] = "B(ookmark) Q(uit) ?=Help";

class FindHereInTerminal : public e2e::EndToEnd {
  protected:
    FindHereInTerminal() : e2e::EndToEnd("tintaray-find-here") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        std::ofstream log(folder_ / "app.log", std::ios::binary);
        for (int i = 1; i <= 300; ++i) {
            if (i % 10 == 0)
                log << "ts=" << i << " WARN disk " << i / 10 << "% full\n";
            else
                log << "ts=" << i << " INFO id=" << i << " took " << i % 7 << " ms\n";
        }
    }
    // The coloured row that holds text, or "" when none does.
    static std::string coloured_row_with(Pane& pane, const std::string& text) {
        const std::vector<std::string> plain = pane.rows();
        const std::vector<std::string> coloured = pane.rows(true);
        for (std::size_t r = 0; r < plain.size() && r < coloured.size(); ++r) {
            if (plain[r].find(text) != std::string::npos)
                return coloured[r];
        }
        return "";
    }
};

TEST_F(FindHereInTerminal, APatternThenNextTwiceMarksEveryMatchOnTheScreen) {
    Pane pane(folder_, 25);
    pane.start("TINTARY_COLOR=Y ./tintary app.log");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.text("/");
    ASSERT_TRUE(pane.wait_for(" Find from Here: ", 24)) << pane.dump();
    pane.text("WARN|ERR");
    pane.keys({"Enter"});
    // Each hit stands on the find row, the 8th text row: the last row shows
    // the line 15 below it.
    ASSERT_TRUE(pane.wait_for("ts=25 INFO", 23)) << pane.dump();
    pane.text("n");
    ASSERT_TRUE(pane.wait_for("ts=35 INFO", 23)) << pane.dump();
    pane.text("n");
    ASSERT_TRUE(pane.wait_for("ts=45 INFO", 23)) << pane.dump();
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    // A match away from the hit's line: its word alone is in other colours.
    const std::string marked = coloured_row_with(pane, "ts=40 WARN");
    EXPECT_NE(marked.find("mWARN\x1b["), std::string::npos) << marked;
    pane.keys({"M-u"});  // Esc U
    for (int i = 0; i < 250 && coloured_row_with(pane, "ts=40 WARN").find("mWARN") != std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string unmarked = coloured_row_with(pane, "ts=40 WARN");
    EXPECT_EQ(unmarked.find("mWARN"), std::string::npos) << unmarked;
    EXPECT_NE(unmarked.find(" WARN disk"), std::string::npos) << unmarked << pane.dump();
    pane.text("q");
    pane.wait_until_ended();
}

}  // namespace
