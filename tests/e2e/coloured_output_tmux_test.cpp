// The viewer as the pager of other programs, in a real terminal: git's
// coloured log through core.pager, a manual page through MANPAGER (F finds
// its NAME heading), and ls --color=always through a pipe. Their escapes
// show as colours, never as the glyphs of ESC and BS.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;

using e2e::LEGEND_END;
constexpr char ESC_GLYPH[] = "\u2190";
constexpr char BS_GLYPH[] = "\u25d8";

class ColouredOutputInTerminal : public e2e::EndToEnd {
  protected:
    ColouredOutputInTerminal() : e2e::EndToEnd("tintaray-pager") {}
    static bool installed(const std::string& program) {
        return !e2e::run_program({"sh", "-c", "command -v " + program}).empty();
    }
    // No text row shows an escape or a backspace as its glyph (the
    // legend's arrows are its own).
    static void expect_no_control_glyphs(Pane& pane) {
        const std::vector<std::string> rows = pane.rows();
        for (std::size_t r = 1; r + 1 < rows.size() && r < 24; ++r) {
            EXPECT_EQ(rows[r].find(ESC_GLYPH), std::string::npos) << rows[r];
            EXPECT_EQ(rows[r].find(BS_GLYPH), std::string::npos) << rows[r];
        }
    }
    // Whether the row, as captured with its colours, sets an SGR colour.
    static bool row_has_sgr(Pane& pane, int row, const std::string& parameter) {
        const std::vector<std::string> rows = pane.rows(true);
        return row < static_cast<int>(rows.size()) &&
               std::regex_search(rows[static_cast<std::size_t>(row)],
                                 std::regex("\x1b\\[([0-9;]*;)?" + parameter + "[;m]"));
    }
    static void quit(Pane& pane) {
        pane.text("q");
        pane.wait_until_ended();
        EXPECT_FALSE(pane.alive());
    }
};

TEST_F(ColouredOutputInTerminal, GitLogThroughCorePagerShowsItsColours) {
    if (!installed("git"))
        GTEST_SKIP() << "git is not installed";
    const std::string repo = (folder_ / "repo").string();
    e2e::run_program({"git", "init", "-q", repo});
    std::ofstream(folder_ / "repo" / "notes.txt") << "notes\n";
    e2e::run_program({"git", "-C", repo, "add", "notes.txt"});
    e2e::run_program({"git", "-C", repo, "-c", "user.name=Tester", "-c", "user.email=t@example.org", "commit",
                      "-q", "-m", "First notes"});
    Pane pane(folder_, 25);
    pane.start("cd repo && git -c color.ui=always -c core.pager='TINTARY_COLOR=Y ../tintary' log");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    ASSERT_TRUE(pane.wait_for(" commit ", 1)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("Author: Tester <t@example.org>", 2)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("(STDIN)", 0));
    // git writes the commit line in yellow (SGR 33), the PC's brown.
    EXPECT_TRUE(row_has_sgr(pane, 1, "33")) << pane.rows(true)[1];
    expect_no_control_glyphs(pane);
    quit(pane);
}

TEST_F(ColouredOutputInTerminal, AManualPageThroughManpagerIsReadAndFFindsItsNameHeading) {
    if (!installed("man") || !installed("groff"))
        GTEST_SKIP() << "man or groff is not installed";
    fs::copy_file(fs::path(TINTARAY_BUILD_DIR) / "tintary.1", folder_ / "tintary.1");
    Pane pane(folder_, 25);
    pane.start("MANPAGER='env TINTARY_COLOR=Y ./tintary' MANWIDTH=78 man -l tintary.1");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    ASSERT_TRUE(pane.wait_for("show a text file in colour", -1)) << pane.dump();
    expect_no_control_glyphs(pane);
    // Down the page, then F finds the heading from the top.
    pane.keys({"PageDown"});
    pane.text("f");
    ASSERT_TRUE(pane.wait_for(" Text to Find (from top of file): ", 24)) << pane.dump();
    pane.text("NAME");
    pane.keys({"Enter"});
    ASSERT_TRUE(pane.wait_for("      1 ", 0)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("NAME", 3)) << pane.dump();
    quit(pane);
}

TEST_F(ColouredOutputInTerminal, LsColorThroughAPipeColoursItsFolders) {
    fs::create_directory(folder_ / "subfolder");
    Pane pane(folder_, 25);
    pane.start("ls --color=always -1 | TINTARY_COLOR=Y ./tintary");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    ASSERT_TRUE(pane.wait_for(" subfolder", -1)) << pane.dump();
    int row = 0;
    const std::vector<std::string> rows = pane.rows();
    for (; row < static_cast<int>(rows.size()); ++row)
        if (rows[static_cast<std::size_t>(row)].find(" subfolder") == 0)
            break;
    // ls writes folders bold blue (01;34): the PC's light blue.
    EXPECT_TRUE(row_has_sgr(pane, row, "94")) << pane.rows(true)[static_cast<std::size_t>(row)];
    expect_no_control_glyphs(pane);
    quit(pane);
}

TEST_F(ColouredOutputInTerminal, EscapesOffShowsTheBytesAsGlyphs) {
    std::ofstream(folder_ / "coloured.txt", std::ios::binary) << "\x1b[31mred\x1b[0m\n";
    Pane pane(folder_, 25);
    pane.start("TINTARY_COLOR=Y ./tintary --escapes=off coloured.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for(std::string(" ") + ESC_GLYPH + "[31mred" + ESC_GLYPH + "[0m", 1))
        << pane.dump();
    quit(pane);
}

}  // namespace
