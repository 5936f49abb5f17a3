// The built programs on the command lines Linux users type out of habit:
// --help and --version alone answer on standard output and end with 0;
// `tintary a.txt b.txt` says that the viewer shows one file; a file really
// named --help opens as ./--help; a lone --help among other words is an
// ordinary command line, read as the programs have always read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "end_to_end.h"
#include "pane.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

using e2e::Finished;
using e2e::Pane;
using e2e::run_program;

const fs::path BUILD = TINTARAY_BUILD_DIR;

// Runs a shell command line with standard error thrown away, so the
// output is standard output alone.
Finished run_stdout_only(const std::string& command) {
    return run_program({"/bin/sh", "-c", command + " 2>/dev/null"}, "");
}

class CommandLineHabits : public e2e::EndToEnd {
  protected:
    CommandLineHabits() : e2e::EndToEnd("tintaray-habits", {{"tintary"}, {"tintkit"}, false}) {}
    // Runs the command line in tmux: the viewer opens the file called title,
    // shows first_line on its first text row and no word of an invalid
    // keystroke parameter, and ends at q.
    void opens_in_pane(const std::string& command, const std::string& title, const std::string& first_line) {
        if (run_program({"tmux", "-V"}).empty())
            GTEST_SKIP() << "tmux is not installed";
        Pane pane(folder_, 25);
        pane.start(command);
        ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
        pane.keys({"y"});
        ASSERT_TRUE(pane.wait_for(title, 0)) << pane.dump();
        EXPECT_TRUE(pane.wait_for(first_line, 1)) << pane.dump();
        EXPECT_EQ(pane.dump().find("Invalid Key-Strokes"), std::string::npos) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
        EXPECT_FALSE(pane.alive());
    }
};

TEST_F(CommandLineHabits, HelpAndVersionAnswerOnStandardOutputWithExitCodeZero) {
    struct Case {
        std::string program;
        std::string option;
        std::string begins;
    };
    const std::vector<Case> cases = {
        {"tintary", "--help",
         "Usage: tintary [--encoding=utf8|cp437] [--escapes=on|off] [FILE [KEYSTROKES...]]\n"},
        {"tintary", "--version", "tintary (Tintaray) 2.0\n"},
        {"tintkit", "--help", "Usage: tintkit CUSTOMIZATION-FILE SKELETON NEW-VIEWER\n"},
        {"tintkit", "--version", "tintkit (Tintaray) 2.0\n"},
    };
    for (const Case& c : cases) {
        // No terminal here: the answer comes before the viewer looks for one.
        const Finished finished =
            run_stdout_only((BUILD / c.program).string() + " " + c.option + " </dev/null");
        EXPECT_EQ(finished.exit_code, 0) << c.program << " " << c.option;
        EXPECT_EQ(finished.output.substr(0, c.begins.size()), c.begins) << finished.output;
        if (c.option == "--version") {
            EXPECT_EQ(finished.output, c.begins);
        }
    }
}

TEST_F(CommandLineHabits, HelpAmongOtherWordsIsAnOrdinaryCommandLine) {
    // tintkit takes --help as the customization file's name, as it always has.
    const Finished finished = run_program({(BUILD / "tintkit").string(), "--help", "x"}, "");
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.output.find("Customization Text File: --HELP"), std::string::npos) << finished.output;
    EXPECT_NE(finished.output.find("Unable to find or open the above file!"), std::string::npos);
}

TEST_F(CommandLineHabits, SeveralFileNamesAreSaidToBeOneFileAndKeystrokes) {
    std::ofstream(folder_ / "a.txt") << "first\n";
    std::ofstream(folder_ / "b.txt") << "second\n";
    const Finished finished =
        run_program({"/bin/sh", "-c", "cd '" + folder_.string() + "' && ./tintary a.txt b.txt"}, "");
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_EQ(finished.output,
              "tintary shows one file; the words after the file name are keystrokes (see `man tintary`)\n");
}

TEST_F(CommandLineHabits, AnEmptyFirstWordLeavesTheFileNameAsTheOneFile) {
    // The tail's first word is notes.txt, so no keystrokes follow it.
    std::ofstream(folder_ / "notes.txt", std::ios::binary) << "the notes\r\n";
    opens_in_pane("./tintary '' notes.txt", "NOTES.TXT", "the notes");
}

TEST_F(CommandLineHabits, AnUnknownEncodingIsSaidSo) {
    const Finished finished = run_program({(folder_ / "tintary").string(), "--encoding=latin1", "a.txt"}, "");
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_EQ(finished.output, "tintary: --encoding takes utf8 or cp437, before the file name\n");
}

TEST_F(CommandLineHabits, AFileNamedHelpOpensAsDotSlashHelp) {
    std::ofstream(folder_ / "--help", std::ios::binary) << "the file named help\r\n";
    opens_in_pane("./tintary ./--help", "./--HELP", "the file named help");
}

}  // namespace
