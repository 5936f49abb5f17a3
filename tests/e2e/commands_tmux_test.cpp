// The viewer's commands in a real terminal: tmux runs build/tintary, keys are
// sent to it and the captured screen is checked. A find typed at the prompt,
// one given whole on the command line (quoted as a shell user would), the
// help page, and R on a 50-row terminal.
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

class CommandsInTerminal : public e2e::EndToEnd {
  protected:
    CommandsInTerminal() : e2e::EndToEnd("tintary-commands") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        std::ofstream notes(folder_ / "notes.txt", std::ios::binary);
        for (int i = 0; i < 300; ++i) {
            notes << "note " << i << " of the list\r\n";
        }
    }

    // The delivered viewer asks the colour question on its first run and
    // ignores a keystroke parameter then; one run answers it for good.
    void answer_colour_question() {
        Pane pane(folder_, 25);
        pane.start("./tintary notes.txt");
        ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
        pane.keys({"y"});
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
        // The next run must find the answer saved, not ask again.
        ASSERT_FALSE(pane.alive()) << "the answering run did not end";
    }

    // The parameter is refused with the message; a key later the file shows
    // from its start, and q ends the viewer.
    void refused_then_runs(Pane& pane) {
        ASSERT_TRUE(pane.wait_for(" Invalid Key-Strokes Parameter Supplied...", 24)) << pane.dump();
        pane.text("x");
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("note 0 of the list", 1));
        pane.text("q");
        pane.wait_until_ended();
    }
};

TEST_F(CommandsInTerminal, FindTypedAtThePrompt) {
    answer_colour_question();
    Pane pane(folder_, 25);
    pane.start("./tintary notes.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.text("f");
    ASSERT_TRUE(pane.wait_for(" Text to Find (from top of file): ", 24)) << pane.dump();
    pane.text("NOTE 250 ");
    pane.keys({"Enter"});
    ASSERT_TRUE(pane.wait_for("note 250 of the list")) << pane.dump();
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_FALSE(pane.wait_for("note 0 of", -1, 100));
    pane.text("n");
    ASSERT_TRUE(pane.wait_for(" Text Not Found!", 24)) << pane.dump();
    pane.text("x");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.text("q");
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

TEST_F(CommandsInTerminal, FindGivenOnTheCommandLine) {
    answer_colour_question();
    Pane pane(folder_, 25);
    pane.start("./tintary notes.txt '\"f\" \"note 199 \" /R'");
    ASSERT_TRUE(pane.wait_for("note 199 of the list")) << pane.dump();
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_FALSE(pane.wait_for("note 0 of", -1, 100));
    pane.text("q");
    pane.wait_until_ended();
}

// Escapes that wait in the keystroke parameter behind a long find run after
// it, they do not stop it: the first takes " Text Not Found!" away, the
// second ends the viewer. The file is long enough for the find to look for
// a stop key several times.
TEST_F(CommandsInTerminal, EscapesGivenAfterALongFindRunAfterIt) {
    answer_colour_question();
    {
        std::ofstream letters(folder_ / "aaa.txt", std::ios::binary);
        const std::string line = std::string(78, 'a') + "\r\n";
        for (int i = 0; i < (4 << 20) / 80; ++i) {
            letters << line;
        }
    }
    Pane pane(folder_, 25);
    pane.start("./tintary aaa.txt '\"faab\"/R/E/E'");
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive()) << pane.dump();
}

TEST_F(CommandsInTerminal, LetterOutsideQuotesIsRefused) {
    answer_colour_question();
    Pane pane(folder_, 25);
    pane.start("./tintary notes.txt 'f\"note 199\"/R'");
    refused_then_runs(pane);
}

// Keys the viewer cannot take as given: a character code page 437 lacks, and
// a parameter longer than the command tail holds. Each is refused with the
// message, and the file opens as usual.
TEST_F(CommandsInTerminal, KeysThatCannotBeTakenAsGivenAreRefused) {
    answer_colour_question();
    const std::vector<std::string> commands = {
        "exec ./tintary notes.txt '\"f\xE2\x82\xACx\"'\n",
        "exec ./tintary notes.txt \"$(head -c 70000 /dev/zero | tr '\\0' x)\"\n",
    };
    for (const std::string& command : commands) {
        std::ofstream(folder_ / "run.sh") << command;
        Pane pane(folder_, 25);
        pane.start("sh ./run.sh");
        refused_then_runs(pane);
    }
}

TEST_F(CommandsInTerminal, HelpPageAndBack) {
    answer_colour_question();
    Pane pane(folder_, 25);
    pane.start("./tintary notes.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.text("?");
    ASSERT_TRUE(pane.wait_for("TINTARAY version 2.0", 0)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("Commands", 3));
    EXPECT_TRUE(pane.wait_for("<Alt-P> prints the", 6));
    pane.text("q");  // closes the page and is not carried out
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 0 of the list", 1));
    EXPECT_TRUE(pane.alive());
    pane.text("q");
    pane.wait_until_ended();
}

TEST_F(CommandsInTerminal, RowsOnA50RowTerminal) {
    // The delivered viewer starts with the terminal's whole height; R takes
    // the standard 25 rows and back, the view at the top.
    answer_colour_question();
    Pane pane(folder_, 50);
    pane.start("./tintary notes.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 49)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 47 of the list", 48));
    pane.keys({"PageDown"});
    ASSERT_TRUE(pane.wait_for("note 48 of the list", 1)) << pane.dump();
    pane.text("r");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 0 of the list", 1));
    EXPECT_TRUE(pane.wait_for("note 22 of the list", 23));
    pane.keys({"PageDown"});
    ASSERT_TRUE(pane.wait_for("note 23 of the list", 1)) << pane.dump();
    pane.text("r");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 49)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 0 of the list", 1));
    EXPECT_TRUE(pane.wait_for("note 47 of the list", 48));
    pane.text("q");
    pane.wait_until_ended();
}

}  // namespace
