// The viewer's commands in a real terminal: tmux runs build/tintary, keys are
// sent to it and the captured screen is checked. A find typed at the prompt,
// one given whole on the command line (quoted as a shell user would), the
// help page, and R on a 50-row terminal.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

using e2e::run_program;

// The pane's rows as plain UTF-8 text (capture-pane without -e).
class Pane {
  public:
    Pane(const fs::path& folder, int rows)
        : socket_("tintary-commands-" + std::to_string(getpid()) + "-" + std::to_string(next_++)),
          folder_(folder),
          rows_(rows) {}
    ~Pane() { run_program({"tmux", "-L", socket_, "kill-server"}); }

    // The command runs through the shell, so it is quoted as a user types it.
    void start(const std::string& command) {
        run_program({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y",
                     std::to_string(rows_), "-c", folder_.string(), command});
        run_program({"tmux", "-L", socket_, "set", "-s", "escape-time", "10"});
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> argv = {"tmux", "-L", socket_, "send-keys", "-t", "0"};
        argv.insert(argv.end(), names.begin(), names.end());
        run_program(argv);
    }
    // Typed literally, character by character.
    void text(const std::string& characters) {
        run_program({"tmux", "-L", socket_, "send-keys", "-t", "0", "-l", characters});
    }
    std::vector<std::string> rows() {
        std::string captured = run_program({"tmux", "-L", socket_, "capture-pane", "-p", "-N", "-t", "0"});
        std::vector<std::string> lines(1);
        for (char c : captured) {
            if (c == '\n') {
                lines.emplace_back();
            } else {
                lines.back() += c;
            }
        }
        return lines;
    }
    // Polls until row r holds text (any row when r is -1).
    bool wait_for(const std::string& text, int r = -1, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            std::vector<std::string> now = rows();
            for (int i = 0; i < static_cast<int>(now.size()); ++i) {
                if ((r < 0 || i == r) && now[i].find(text) != std::string::npos) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool alive() {
        return run_program({"tmux", "-L", socket_, "list-panes", "-F", "#{pane_dead}"}).find('0') !=
               std::string::npos;
    }
    // The save at exit reads and rewrites a program file of megabytes: up
    // to 10 s are given for the viewer to end.
    void wait_until_ended() {
        for (int i = 0; i < 500 && alive(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string dump() {
        std::string all;
        for (const std::string& row : rows()) {
            all += row + "\n";
        }
        return all;
    }

  private:
    static inline int next_ = 0;
    std::string socket_;
    fs::path folder_;
    int rows_;
};

constexpr char LEGEND_END[] = "B(ookmark) Q(uit) ?=Help";

class CommandsInTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::path build = TINTARAY_BUILD_DIR;
        if (!fs::exists(build / "tintary")) {
            GTEST_SKIP() << "build/tintary is not built";
        }
        if (run_program({"tmux", "-V"}).empty()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        std::string pattern = (fs::temp_directory_path() / "tintary-commands-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        fs::copy_file(build / "tintary", folder_ / "tintary");
        std::ofstream notes(folder_ / "notes.txt", std::ios::binary);
        for (int i = 0; i < 300; ++i) {
            notes << "note " << i << " of the list\r\n";
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) {
            fs::remove_all(folder_, ignored);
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

    fs::path folder_;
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

TEST_F(CommandsInTerminal, LetterOutsideQuotesIsRefused) {
    answer_colour_question();
    Pane pane(folder_, 25);
    pane.start("./tintary notes.txt 'f\"note 199\"/R'");
    ASSERT_TRUE(pane.wait_for(" Invalid Key-Strokes Parameter Supplied...", 24)) << pane.dump();
    pane.text("x");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 0 of the list", 1));
    pane.text("q");
    pane.wait_until_ended();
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
    // The delivered viewer starts in the standard 25 rows whatever the
    // terminal holds; R takes the tall mode and back, the view at the top.
    answer_colour_question();
    Pane pane(folder_, 50);
    pane.start("./tintary notes.txt");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"PageDown"});
    ASSERT_TRUE(pane.wait_for("note 23 of the list", 1)) << pane.dump();
    pane.text("r");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 49)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 0 of the list", 1));
    EXPECT_TRUE(pane.wait_for("note 47 of the list", 48));
    pane.keys({"PageDown"});
    ASSERT_TRUE(pane.wait_for("note 48 of the list", 1)) << pane.dump();
    pane.text("r");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 0 of the list", 1));
    EXPECT_TRUE(pane.wait_for("note 22 of the list", 23));
    pane.text("q");
    pane.wait_until_ended();
}

}  // namespace
