// A UTF-8 text in a real terminal: accents and box drawing each in one
// cell, F with a UTF-8 word typed at the prompt or given as keystrokes,
// --encoding=cp437 showing the bytes as the PC's characters, and a UTF-8
// pipe judged by its first screen.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;

using e2e::LEGEND_END;

// The row as shown, padded with blanks to 80 cells (columns, not bytes).
std::string padded(const std::string& text, int characters) {
    return text + std::string(static_cast<std::size_t>(80 - characters), ' ');
}

class Utf8InTerminal : public e2e::EndToEnd {
  protected:
    Utf8InTerminal() : e2e::EndToEnd("tintaray-utf8") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        std::ofstream text(folder_ / "menu.txt", std::ios::binary);
        text << "Caff\u00e8 latte\r\n\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2510\r\n"
             << "\u2502 K\u00f6ln \u2502\r\n\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2518\r\n";
        for (int i = 4; i < 40; ++i)
            text << "line " << i << "\r\n";
        text << "the Caf\u00e9 is here\r\n";
    }
    // The delivered viewer, its colour question answered by the environment.
    static std::string viewer(const std::string& arguments) {
        return "TINTARY_COLOR=Y ./tintary " + arguments;
    }
    void expect_found(Pane& pane) {
        // Found on line 41: the view starts 7 lines above it, on row 8 it stands.
        ASSERT_TRUE(pane.wait_for("the Caf\u00e9 is here", 8)) << pane.dump();
        EXPECT_EQ(pane.rows()[8], padded(" the Caf\u00e9 is here", 17));
        EXPECT_TRUE(pane.wait_for("     34 \u2666", 0)) << pane.dump();
    }
};

TEST_F(Utf8InTerminal, EachCharacterTakesOneCellAndFFindsAUtf8WordTypedAtThePrompt) {
    Pane pane(folder_, 25);
    pane.start(viewer("menu.txt"));
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    std::vector<std::string> rows = pane.rows();
    EXPECT_EQ(rows[1], padded(" Caff\u00e8 latte", 12));
    EXPECT_EQ(rows[2], padded(" \u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2510", 9));
    EXPECT_EQ(rows[3], padded(" \u2502 K\u00f6ln \u2502", 9));
    EXPECT_EQ(rows[4], padded(" \u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2518", 9));
    pane.text("f");
    ASSERT_TRUE(pane.wait_for(" Text to Find (from top of file): ", 24)) << pane.dump();
    pane.text("Caf\u00e9");
    ASSERT_TRUE(pane.wait_for(" Text to Find (from top of file): Caf\u00e9", 24)) << pane.dump();
    pane.keys({"Enter"});
    expect_found(pane);
    pane.text("q");
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

TEST_F(Utf8InTerminal, AUtf8WordInTheKeystrokeParameterIsFoundToo) {
    {
        // Keystrokes wait until the first start has answered the colour question.
        Pane first(folder_, 25);
        first.start(viewer("menu.txt"));
        ASSERT_TRUE(first.wait_for(LEGEND_END, 24)) << first.dump();
        first.text("q");
        first.wait_until_ended();
    }
    Pane pane(folder_, 25);
    pane.start(viewer("menu.txt '\"fcaf\u00e9\"/R'"));
    expect_found(pane);
    pane.text("q");
    pane.wait_until_ended();
}

TEST_F(Utf8InTerminal, Cp437EncodingShowsTheBytesAsThePcsCharacters) {
    Pane pane(folder_, 25);
    pane.start(viewer("--encoding=cp437 menu.txt"));
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_EQ(pane.rows()[1], padded(" Caff\u251c\u00bf latte", 13));
    EXPECT_TRUE(pane.wait_for("MENU.TXT", 0));
    pane.text("q");
    pane.wait_until_ended();
}

TEST_F(Utf8InTerminal, WideCharactersTakeTwoColumnsAndCombiningMarksNone) {
    std::ofstream(folder_ / "cjk.txt", std::ios::binary)
        << "\u4e2d\u6587 text ok\r\ncafe\u0301 \U0001F600 end\r\n";
    Pane pane(folder_, 25);
    pane.start(viewer("cjk.txt"));
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    // The padding counts columns: each wide character takes two.
    EXPECT_EQ(pane.rows()[1], padded(" \u4e2d\u6587 text ok", 13));
    EXPECT_EQ(pane.rows()[2], padded(" caf\u00e9 \U0001F600 end", 12));
    pane.text("q");
    pane.wait_until_ended();
}

TEST_F(Utf8InTerminal, APipeOfUtf8IsShownAsUtf8) {
    Pane pane(folder_, 25);
    pane.start("cat menu.txt | " + viewer(""));
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_EQ(pane.rows()[1], padded(" Caff\u00e8 latte", 12));
    EXPECT_TRUE(pane.wait_for("(STDIN)", 0));
    pane.text("q");
    pane.wait_until_ended();
}

}  // namespace
