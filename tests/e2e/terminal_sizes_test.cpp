// The delivered viewer in tmux windows of 80x24, 120x40 and 200x60: the
// first screen fills the window, R goes to 25 rows and back, the help page
// comes and goes, a find whose hit lies past column 80 is highlighted, and a
// storm of resizes while paging leaves a whole, right screen.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;
using e2e::run_program;

using e2e::LEGEND_END;

struct Size {
    int columns, rows;
};

// Lines of 300 characters, "line N" and letters; line 150 holds "needle" at
// column 100.
void write_long_lines(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int n = 1; n <= 3000; ++n) {
        std::string line = "line " + std::to_string(n) + " ";
        while (line.size() < 300)
            line += static_cast<char>('a' + line.size() % 26);
        if (n == 150)
            line.replace(100, 6, "needle");
        out << line << "\r\n";
    }
}

class TerminalSizes : public e2e::EndToEndWith<Size> {
  protected:
    TerminalSizes() : e2e::EndToEndWith<Size>("tintary-sizes") {}
    void SetUp() override {
        e2e::EndToEndWith<Size>::SetUp();
        if (IsSkipped())
            return;
        write_long_lines(folder_ / "long.txt");
        // The first run asks the colour question; answer it for good.
        Pane pane(folder_, 25);
        pane.start("./tintary long.txt");
        ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
        pane.keys({"y"});
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
    }
};

// Row r of the text shows line r from screen column 1, as wide as the window.
bool shows_line_across(const std::vector<std::string>& rows, int r, int line, int columns) {
    const std::string& row = rows.at(static_cast<std::size_t>(r));
    const std::string start = " line " + std::to_string(line) + " ";
    return row.compare(0, start.size(), start) == 0 && static_cast<int>(row.size()) >= columns &&
           row[static_cast<std::size_t>(columns - 1)] >= 'a';
}

TEST_P(TerminalSizes, FirstScreenRowsHelpAndBack) {
    const Size size = GetParam();
    const int last = size.rows - 1;
    Pane pane(folder_, size.rows, size.columns);
    pane.start("./tintary long.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, last)) << pane.dump();
    std::vector<std::string> rows = pane.rows();
    EXPECT_NE(rows[0].find(" Tintaray "), std::string::npos);
    EXPECT_TRUE(shows_line_across(rows, 1, 1, size.columns)) << pane.dump();
    EXPECT_TRUE(shows_line_across(rows, last - 1, last - 1, size.columns)) << pane.dump();

    // R: 25 rows (24 stay 24), and back to the whole height.
    const int standard_last = size.rows == 24 ? 23 : 24;
    pane.text("r");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, standard_last)) << pane.dump();
    EXPECT_TRUE(shows_line_across(pane.rows(), standard_last - 1, standard_last - 1, size.columns));
    pane.text("r");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, last)) << pane.dump();

    pane.text("?");
    ASSERT_TRUE(pane.wait_for("TINTARAY version 2.0", 0)) << pane.dump();
    ASSERT_TRUE(pane.wait_for("Space, / - PgDn, Search", 14)) << pane.dump();
    pane.text("x");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, last)) << pane.dump();
    EXPECT_TRUE(shows_line_across(pane.rows(), last - 1, last - 1, size.columns)) << pane.dump();
    pane.text("q");
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

// The slash finds as F does; the hit's row is in the find colours (bright
// cyan on black) across the window, the needle past column 80 in view.
TEST_P(TerminalSizes, AFindHitPastColumnEightyIsHighlighted) {
    const Size size = GetParam();
    Pane pane(folder_, size.rows, size.columns);
    pane.start("./tintary long.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, size.rows - 1)) << pane.dump();
    pane.text("f");
    ASSERT_TRUE(pane.wait_for(" Text to Find (from top of file): ", size.rows - 1)) << pane.dump();
    pane.text("needle");
    pane.keys({"Enter"});
    ASSERT_TRUE(pane.wait_for(" line 150 ")) << pane.dump();
    ASSERT_TRUE(pane.wait_for(LEGEND_END, size.rows - 1)) << pane.dump();
    const std::vector<std::string> plain = pane.rows();
    const std::vector<std::string> coloured = pane.rows(true);
    int hit = -1;
    for (int r = 0; r < static_cast<int>(plain.size()); ++r) {
        if (plain[static_cast<std::size_t>(r)].find(" line 150 ") == 0)
            hit = r;
    }
    ASSERT_GE(hit, 1) << pane.dump();
    if (size.columns > 107) {
        EXPECT_EQ(plain[static_cast<std::size_t>(hit)].substr(101, 6), "needle");
    }
    const std::string& row = coloured[static_cast<std::size_t>(hit)];
    EXPECT_NE(row.find("96"), std::string::npos) << row;
    EXPECT_EQ(row.find("107"), std::string::npos) << row;  // no text colours in it
    EXPECT_NE(coloured[static_cast<std::size_t>(hit + 1)].find("107"), std::string::npos);
    pane.text("q");
    pane.wait_until_ended();
}

// Hundreds of resizes while paging: the viewer keeps up, and the screen in
// the end is whole for the last size, its top line the one in the title.
TEST_P(TerminalSizes, AResizeStormLeavesAWholeScreen) {
    const Size size = GetParam();
    Pane pane(folder_, size.rows, size.columns);
    pane.start("./tintary long.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, size.rows - 1)) << pane.dump();
    const Size sizes[] = {{80, 24}, {133, 41}, {97, 30}, {210, 70}, {60, 20}, {81, 25}, {150, 55}};
    for (int i = 0; i < 210; ++i) {
        const Size s = sizes[i % 7];
        pane.resize(s.rows, s.columns);
        if (i % 10 == 0)
            pane.keys({"PageDown"});
    }
    pane.resize(30, 100);
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 29)) << pane.dump();
    ASSERT_TRUE(pane.alive());
    // Settled: the title's line number names the line in the top row, and
    // every text row holds the next line, as wide as the window. A frame
    // painted for a size the window has already left can put the legend on
    // the last row before the last frame comes: this waits for it.
    std::vector<std::string> rows;
    int top = 0;
    for (int tries = 0; tries < 250; ++tries) {
        rows = pane.rows();
        // The number behind the title's first diamond (UTF-8 E2 99 A6).
        const std::size_t diamond = rows[0].find("\xe2\x99\xa6");
        if (diamond != std::string::npos) {
            top = std::atoi(rows[0].c_str() + diamond + 3);
            if (shows_line_across(rows, 1, top, 100) && shows_line_across(rows, 28, top + 27, 100))
                break;
        }
        usleep(20000);
    }
    EXPECT_TRUE(shows_line_across(rows, 1, top, 100)) << pane.dump();
    EXPECT_TRUE(shows_line_across(rows, 28, top + 27, 100)) << pane.dump();
    pane.text("q");
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

// Bytes that are no key (invalid UTF-8, a stray escape sequence) typed or
// pasted change nothing and hold nothing up; a lone Escape then quits and
// the terminal is given back.
TEST_P(TerminalSizes, InvalidBytesTypedChangeNothingAndEscapeStillQuits) {
    const Size size = GetParam();
    Pane pane(folder_, size.rows, size.columns);
    pane.start("./tintary long.txt; echo ended-$?; sleep 5");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, size.rows - 1)) << pane.dump();
    run_program(
        {"tmux", "-L", pane.socket(), "send-keys", "-t", "0", "-H", "ff", "fe", "c3", "28", "e2", "82"});
    run_program({"tmux", "-L", pane.socket(), "send-keys", "-t", "0", "-H", "1b", "5b", "39", "39", "7a"});
    pane.keys({"Down"});
    ASSERT_TRUE(pane.wait_for(" line 2 ", 1)) << pane.dump();
    pane.keys({"Escape"});
    ASSERT_TRUE(pane.wait_for("ended-0")) << pane.dump();
}

INSTANTIATE_TEST_SUITE_P(Windows, TerminalSizes,
                         ::testing::Values(Size{80, 24}, Size{120, 40}, Size{200, 60}),
                         [](const ::testing::TestParamInfo<Size>& window) {
                             return std::to_string(window.param.columns) + "x" +
                                    std::to_string(window.param.rows);
                         });

}  // namespace
