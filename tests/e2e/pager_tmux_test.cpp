// The viewer where a pager stands in a pipeline, in a real terminal: what a
// start-up that could not open its file tells the shell, and what it
// writes to standard error.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Pager : public e2e::EndToEnd {
  protected:
    Pager() : e2e::EndToEnd("tintaray-pager") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        // Others may enter, so that a test can run the viewer as another user.
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    }
};

// A file that cannot be opened: the message and a wait for a key as
// always, then exit code 1 and one line on standard error with the
// system's reason. The unreadable file is read by another user, since
// permissions do not bind root.
TEST_F(Pager, AFileThatCannotBeOpenedEndsWithCodeOneAndSaysWhyOnStandardError) {
    write_text(folder_ / "secret.txt", "not for you\n");
    fs::permissions(folder_ / "secret.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(folder_ / "notes");
    const bool root = geteuid() == 0;
    struct Case {
        std::string name;
        std::string as_user;  // a command prefix that runs the viewer as someone else
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"notes.txt", "", "No such file or directory"},
        {"notes", "", "Is a directory"},
        {"secret.txt", root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "",
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder_ / "err");
        fs::remove(folder_ / "rc");
        Pane pane(folder_, 25);
        // The first start of a fresh viewer asks no question here.
        pane.start("export TINTARY_COLOR=Y HOME=" + folder_.string() + " XDG_CONFIG_HOME=" +
                   folder_.string() + "/cfg; " + c.as_user + "./tintary " + c.name + " 2>err; echo $? > rc");
        ASSERT_TRUE(pane.wait_for("File not found, or could not be opened!", 24)) << pane.dump();
        // Nothing is said on standard error while the message waits.
        EXPECT_EQ(file_text(folder_ / "err"), "");
        pane.keys({"x"});
        pane.wait_until_ended();
        ASSERT_FALSE(pane.alive());
        EXPECT_EQ(file_text(folder_ / "rc"), "1\n");
        EXPECT_EQ(file_text(folder_ / "err"), "tintary: " + c.name + ": " + c.reason + "\n");
    }
}

// A FIFO that nobody writes to: the viewer says it waits, and q or Esc end
// it there with exit code 0; a writer that comes later is shown.
TEST_F(Pager, AFifoWithoutAWriterSaysItWaitsAndQOrEscEnds) {
    ASSERT_EQ(mkfifo((folder_ / "news").c_str(), 0600), 0);
    for (const std::string key : {"q", "Escape"}) {
        SCOPED_TRACE(key);
        fs::remove(folder_ / "rc");
        Pane pane(folder_, 25);
        pane.start("TINTARY_COLOR=Y ./tintary news; echo $? > rc");
        ASSERT_TRUE(pane.wait_for("Waiting for the input to arrive...  Q or Esc quits", 24)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("NEWS", 0)) << pane.dump();
        pane.keys({key});
        pane.wait_until_ended();
        ASSERT_FALSE(pane.alive());
        EXPECT_EQ(file_text(folder_ / "rc"), "0\n");
    }
    Pane pane(folder_, 25);
    pane.start("TINTARY_COLOR=Y ./tintary news");
    ASSERT_TRUE(pane.wait_for("Waiting for the input to arrive", 24)) << pane.dump();
    write_text(folder_ / "news", "late news\n");
    ASSERT_TRUE(pane.wait_for("late news", 1)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("B(ookmark) Q(uit) ?=Help", 24)) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

// Standard output that is no terminal gets the file as it is, byte for
// byte, with the keystrokes left alone, and the viewer ends at once; a
// missing file says so there too.
TEST_F(Pager, StandardOutputThatIsNoTerminalGetsTheInputAsItIs) {
    const std::string text = std::string("first\r\n\x1b[31mred\x1b[m\tand \x01 bytes\n", 30) + "last";
    write_text(folder_ / "f.txt", text);
    Pane pane(folder_, 25);
    pane.start(
        "TINTARY_COLOR=Y ./tintary f.txt /K3 | cat > out; echo $? > rc; ./tintary gone.txt > none 2> err;"
        " echo $? >> rc; printf 'piped\\n' | ./tintary >> out; echo done; sleep 30");
    ASSERT_TRUE(pane.wait_for("done")) << pane.dump();
    EXPECT_EQ(file_text(folder_ / "out"), text + "piped\n");
    EXPECT_EQ(file_text(folder_ / "rc"), "0\n1\n");
    EXPECT_EQ(file_text(folder_ / "none"), "");
    EXPECT_EQ(file_text(folder_ / "err"), "tintary: gone.txt: No such file or directory\n");
}

// -F: a text that fits on the first screen is printed where the prompt
// stands, outside the alternate screen, and the viewer ends; one that does
// not fit is shown as usual, from its first line.
TEST_F(Pager, QuitIfOneScreenPrintsAShortTextAndShowsALongOne) {
    write_text(folder_ / "short.txt", "one\ntwo\n");
    for (const std::string command : {"./tintary -F short.txt", "printf 'one\\ntwo\\n' | ./tintary -F",
                                      "printf 'one\\ntwo\\n' | ./tintary --quit-if-one-screen -"}) {
        SCOPED_TRACE(command);
        Pane pane(folder_, 25);
        pane.start("TINTARY_COLOR=Y " + command + "; echo rc=$?; sleep 30");
        ASSERT_TRUE(pane.wait_for("rc=0")) << pane.dump();
        const std::vector<std::string> rows = pane.rows();
        EXPECT_EQ(rows[0], "one") << pane.dump();
        EXPECT_EQ(rows[1], "two") << pane.dump();
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    }
    Pane pane(folder_, 25);
    pane.start("seq 1 100 | TINTARY_COLOR=Y ./tintary -F");
    ASSERT_TRUE(pane.wait_for("(STDIN)", 0)) << pane.dump();
    EXPECT_TRUE(pane.wait_for(" 1 ", 1)) << pane.dump();
    pane.keys({"End"});
    EXPECT_TRUE(pane.wait_for(" 100 ")) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

// +G starts at the end, +NUMBER at that line, +/TEXT at the first hit; the
// keystroke parameter still follows.
TEST_F(Pager, APlaceBeforeTheFileNameIsWhereTheViewStarts) {
    std::string lines;
    for (int i = 1; i <= 100; ++i)
        lines += "row " + std::to_string(i) + "\n";
    write_text(folder_ / "rows.txt", lines);
    struct Case {
        std::string words;
        std::string first_row;
    };
    const std::vector<Case> cases = {
        {"+G rows.txt", " row 93 "},
        {"+40 rows.txt", " row 40 "},
        {"+/'row 60' rows.txt", " row 53 "},
        {"+40 rows.txt /K8", " row 39 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        Pane pane(folder_, 25);
        pane.start("TINTARY_COLOR=Y ./tintary " + c.words);
        ASSERT_TRUE(pane.wait_for(c.first_row, 1)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
        EXPECT_FALSE(pane.alive());
    }
}

// Ctrl+F on input that still arrives: the last line in the bottom row,
// and the screen scrolls as lines come; G and a number before g move as in
// other pagers.
TEST_F(Pager, CtrlFFollowsAPipeAndGAndNumberGMove) {
    Pane pane(folder_, 25);
    pane.start("(seq 1 30; sleep 1; seq 31 60; sleep 60) | TINTARY_COLOR=Y ./tintary");
    ASSERT_TRUE(pane.wait_for(" 1 ", 1)) << pane.dump();
    pane.keys({"C-f"});
    ASSERT_TRUE(pane.wait_for(" Following the end of the file...", 24)) << pane.dump();
    ASSERT_TRUE(pane.wait_for(" 60 ", 23)) << pane.dump();
    EXPECT_TRUE(pane.wait_for(" 38 ", 1)) << pane.dump();
    pane.keys({"x"});
    ASSERT_TRUE(pane.wait_for("B(ookmark) Q(uit) ?=Help", 24)) << pane.dump();
    pane.keys({"g"});
    ASSERT_TRUE(pane.wait_for(" 1 ", 1)) << pane.dump();
    pane.text("25g");
    ASSERT_TRUE(pane.wait_for(" 25 ", 1)) << pane.dump();
    pane.keys({"q"});
    // The writer still sleeps: the viewer's end shows as the screen given back.
    EXPECT_TRUE(pane.wait_for_format("#{alternate_on}", "0")) << pane.dump();
}

// A .gz log is shown decoded under its own name; one cut short shows what
// decoded and says so; --raw shows the bytes as they are.
TEST_F(Pager, ACompressedLogIsShownDecodedAndOneCutShortSaysSo) {
    std::string log;
    for (int i = 1; i <= 3000; ++i)
        log += "entry " + std::to_string(i) + " of the log\n";
    write_text(folder_ / "app.log", log);
    ASSERT_EQ(
        std::system(
            ("cd '" + folder_.string() + "' && gzip -k app.log && head -c 4000 app.log.gz > cut.gz").c_str()),
        0);
    {
        Pane pane(folder_, 25);
        pane.start("TINTARY_COLOR=Y ./tintary app.log.gz");
        ASSERT_TRUE(pane.wait_for(" entry 1 of the log", 1)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("APP.LOG.GZ", 0)) << pane.dump();
        pane.keys({"End"});
        ASSERT_TRUE(pane.wait_for(" entry 3000 of the log")) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
        EXPECT_FALSE(pane.alive());
    }
    {
        Pane pane(folder_, 25);
        pane.start("TINTARY_COLOR=Y ./tintary cut.gz");
        ASSERT_TRUE(pane.wait_for(" entry 1 of the log", 1)) << pane.dump();
        pane.keys({"End"});
        ASSERT_TRUE(pane.wait_for("The compressed file ends too soon", 24)) << pane.dump();
        pane.keys({"x"});
        ASSERT_TRUE(pane.wait_for("B(ookmark) Q(uit) ?=Help", 24)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
        EXPECT_FALSE(pane.alive());
    }
    {
        Pane pane(folder_, 25);
        pane.start("TINTARY_COLOR=Y ./tintary --raw app.log.gz");
        ASSERT_TRUE(pane.wait_for("APP.LOG.GZ", 0)) << pane.dump();
        EXPECT_FALSE(pane.wait_for("entry 1 of the log", 1, 300)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
    }
}

// A file that reads as size 0 but has no end (/proc/self/pagemap) shows
// its first screen at once, and a key stops End.
TEST_F(Pager, AnEndlessFileOfSizeZeroIsReadAsFarAsAskedAndAKeyStopsEnd) {
    Pane pane(folder_, 25);
    pane.start("TINTARY_COLOR=Y ./tintary /proc/self/pagemap; echo rc=$?; sleep 30");
    ASSERT_TRUE(pane.wait_for("/PROC/SELF/PAGEMAP", 0)) << pane.dump();
    ASSERT_TRUE(pane.wait_for("B(ookmark) Q(uit) ?=Help", 24)) << pane.dump();
    pane.keys({"End"});
    ASSERT_TRUE(pane.wait_for("(any key stops)", 24)) << pane.dump();
    pane.keys({"Escape"});
    ASSERT_TRUE(pane.wait_for("B(ookmark) Q(uit) ?=Help", 24)) << pane.dump();
    pane.keys({"q"});
    EXPECT_TRUE(pane.wait_for("rc=0")) << pane.dump();
}

}  // namespace
