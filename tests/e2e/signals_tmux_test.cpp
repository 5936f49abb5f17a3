// Signals from outside in a real terminal: the viewer closed with its
// terminal saves its settings, a stop from outside gives the terminal back
// and a continue takes it again, tintkit ended by a signal at its question
// leaves the terminal as it found it, Ctrl-C there breaks the run off, and
// at exit the terminal is given back before the print spooler is waited for.
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"
#include "run_program.h"
#include "settings/data_image.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;
using e2e::run_program;

using e2e::LEGEND_END;
constexpr char QUESTION[] = "Continue with Customization?";
constexpr char SHELL[] = "bash --norc --noprofile";

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uintmax_t inode_of(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Polls until the file exists and has a whole line in it.
bool wait_for_file(const fs::path& path, int timeout_ms = 5000) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        if (read_text(path).find('\n') != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The process the pane's shell started last (its only child).
pid_t child_of(pid_t shell) {
    const std::string path =
        "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children";
    for (int waited = 0; waited < 5000; waited += 20) {
        const int pid = std::atoi(read_text(path).c_str());
        if (pid > 0)
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

class SignalsInTerminal : public e2e::EndToEnd {
  protected:
    SignalsInTerminal()
        : e2e::EndToEnd("tintary-signals", {{"tintary", "tintkit", "TINTARY.CUS", "TINTARY.SKL"}}) {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        if (run_program({"bash", "-c", "echo ok"}).empty())
            GTEST_SKIP() << "bash is not installed";
        std::ofstream notes(folder_ / "notes.txt", std::ios::binary);
        for (int i = 0; i < 300; ++i)
            notes << "note " << i << " of the list\r\n";
    }

    // Starts the viewer on notes.txt in the pane's shell and answers its
    // first-run colour question.
    void start_viewer(Pane& pane, const std::string& command = "./tintary notes.txt") {
        pane.start(SHELL);
        pane.text(command);
        pane.keys({"Enter"});
        ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
        pane.keys({"y"});
        ASSERT_TRUE(pane.wait_for(LEGEND_END)) << pane.dump();
    }

    pid_t program_in(Pane& pane) { return child_of(std::atoi(pane.format("#{pane_pid}").c_str())); }
};

// Closing the terminal (tmux kill-session hangs it up) ends the viewer
// through its shutdown, so the settings changed by the answer and by H are
// saved.
TEST_F(SignalsInTerminal, ClosingTheTerminalSavesTheSettings) {
    const std::string before = read_text(folder_ / "tintary");
    Pane pane(folder_, 25);
    pane.start("./tintary notes.txt");
    ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
    pane.keys({"y"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END)) << pane.dump();
    pane.keys({"h"});
    ASSERT_TRUE(pane.wait_for("note 0 of the list")) << pane.dump();
    const std::uintmax_t first = inode_of(folder_ / "tintary");
    pane.kill_session();
    // The save renames a new copy over the program file.
    for (int waited = 0; waited < 10000 && inode_of(folder_ / "tintary") == first; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string after = read_text(folder_ / "tintary");
    ASSERT_TRUE(after != before) << "the settings were not saved";
    const std::vector<std::uint8_t> bytes(after.begin(), after.end());
    const std::optional<std::size_t> marker = settings::find_settings_marker(bytes);
    ASSERT_TRUE(marker);
    EXPECT_EQ(bytes[*marker + 7], 0) << "hue_state saved as off: the answer, then H";
}

// kill -TSTP: the shell's screen comes back with its cursor while the viewer
// is stopped; fg gives the viewer its screen again, drawn whole, and its
// keys act at once.
TEST_F(SignalsInTerminal, AStopFromOutsideGivesTheTerminalBackAndFgTakesItAgain) {
    Pane pane(folder_, 25);
    start_viewer(pane);
    ASSERT_EQ(pane.format("#{alternate_on}"), "1");
    const pid_t viewer = program_in(pane);
    ASSERT_GT(viewer, 0);
    kill(viewer, SIGTSTP);
    ASSERT_TRUE(pane.wait_for("Stopped")) << pane.dump();
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");

    pane.text("fg");
    pane.keys({"Enter"});
    ASSERT_TRUE(pane.wait_for_format("#{alternate_on}", "1")) << pane.dump();
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 0 of the list", 1)) << pane.dump();
    pane.keys({"Down"});
    EXPECT_TRUE(pane.wait_for("note 1 of the list", 1)) << pane.dump();
    pane.keys({"q"});
    EXPECT_TRUE(pane.wait_for_format("#{alternate_on}", "0")) << pane.dump();
}

// Ctrl-Z in an interactive shell suspends the viewer as the terminal's
// suspend key does a program in cooked mode; fg draws it again.
TEST_F(SignalsInTerminal, CtrlZSuspendsTheViewerAndFgDrawsItAgain) {
    Pane pane(folder_, 25);
    start_viewer(pane);
    pane.keys({"Down"});
    ASSERT_TRUE(pane.wait_for("note 1 of the list", 1)) << pane.dump();
    pane.keys({"C-z"});
    ASSERT_TRUE(pane.wait_for("Stopped")) << pane.dump();
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    pane.text("fg");
    pane.keys({"Enter"});
    ASSERT_TRUE(pane.wait_for_format("#{alternate_on}", "1")) << pane.dump();
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("note 1 of the list", 1)) << pane.dump();
    pane.keys({"q"});
    EXPECT_TRUE(pane.wait_for_format("#{alternate_on}", "0")) << pane.dump();
}

// At exit the user's screen comes back before the print job is handed to
// the spooler, which may take its time.
TEST_F(SignalsInTerminal, AtExitTheTerminalComesBackBeforeTheSpoolerIsWaitedFor) {
    fs::create_directory(folder_ / "bin");
    {
        std::ofstream lp(folder_ / "bin" / "lp");
        lp << "#!/bin/sh\ncat > /dev/null\nsleep 3\ntouch \"" << (folder_ / "spooled").string() << "\"\n";
    }
    fs::permissions(folder_ / "bin" / "lp", fs::perms::owner_all);
    Pane pane(folder_, 25);
    start_viewer(pane, "PATH=\"$PWD/bin:$PATH\" ./tintary notes.txt");
    pane.keys({"M-p"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"q"});
    ASSERT_TRUE(pane.wait_for_format("#{alternate_on}", "0")) << pane.dump();
    EXPECT_FALSE(fs::exists(folder_ / "spooled")) << "the terminal waited for the spooler";
}

// SIGTERM, SIGHUP or SIGQUIT at tintkit's question: the terminal's modes
// (echo, line editing) are back when the script goes on. (An interactive
// shell would put its own modes back and hide the fault.)
TEST_F(SignalsInTerminal, TintkitEndedBySignalAtItsQuestionRestoresTheTerminal) {
    for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal_number);
        fs::remove(folder_ / "modes.txt");
        Pane pane(folder_, 25);
        pane.start("./tintkit TINTARY.CUS TINTARY.SKL newview; stty -a > modes.txt; sleep 10");
        ASSERT_TRUE(pane.wait_for(QUESTION)) << pane.dump();
        const pid_t tintkit = program_in(pane);
        ASSERT_GT(tintkit, 0);
        kill(tintkit, signal_number);
        ASSERT_TRUE(wait_for_file(folder_ / "modes.txt")) << pane.dump();
        const std::string modes = read_text(folder_ / "modes.txt");
        EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
        EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
        EXPECT_FALSE(fs::exists(folder_ / "newview"));
    }
}

// Ctrl-C at either question on a terminal breaks the run off: exit code 1,
// and the new viewer is not written (an existing one stays as it was).
TEST_F(SignalsInTerminal, CtrlCAtTintkitsQuestionsBreaksTheRunOff) {
    struct Case {
        bool output_exists;
        const char* question;
    };
    for (const Case c : {Case{false, QUESTION}, Case{true, "Output file already exists."}}) {
        SCOPED_TRACE(c.question);
        fs::remove(folder_ / "code.txt");
        if (c.output_exists) {
            std::ofstream old(folder_ / "newview");
            old << "old\n";
        }
        Pane pane(folder_, 25);
        pane.start("./tintkit TINTARY.CUS TINTARY.SKL newview; echo \"exit $?\" > code.txt; sleep 10");
        ASSERT_TRUE(pane.wait_for(QUESTION)) << pane.dump();
        if (c.output_exists) {
            pane.keys({"y"});
            ASSERT_TRUE(pane.wait_for(c.question)) << pane.dump();
        }
        pane.keys({"C-c"});
        ASSERT_TRUE(wait_for_file(folder_ / "code.txt")) << pane.dump();
        EXPECT_EQ(read_text(folder_ / "code.txt"), "exit 1\n");
        if (c.output_exists)
            EXPECT_EQ(read_text(folder_ / "newview"), "old\n");
        else
            EXPECT_FALSE(fs::exists(folder_ / "newview"));
    }
}

// A FIFO given as the file waits for a writer, saying so; SIGTERM or
// SIGHUP ends the viewer from there through its shutdown, which saves the
// colour question's answer (given in the first run; the second, ended by
// SIGHUP, finds it).
TEST_F(SignalsInTerminal, AnEndSignalEndsAViewerWaitingForAFifosWriter) {
    ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0644), 0);
    const std::string before = read_text(folder_ / "tintary");
    for (int signal_number : {SIGTERM, SIGHUP}) {
        Pane pane(folder_, 25);
        pane.start(SHELL);
        pane.text("./tintary fifo; echo ENDED $?");
        pane.keys({"Enter"});
        if (signal_number == SIGTERM) {
            ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
            pane.keys({"y"});
        }
        const pid_t viewer = program_in(pane);
        ASSERT_TRUE(pane.wait_for("Waiting for the input to arrive", 24)) << pane.dump();
        ASSERT_GT(viewer, 0);
        kill(viewer, signal_number);
        EXPECT_TRUE(pane.wait_for("ENDED 0")) << signal_number << "\n" << pane.dump();
        EXPECT_TRUE(read_text(folder_ / "tintary") != before) << "the answer was not saved";
    }
}

}  // namespace
