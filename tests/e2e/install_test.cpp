// The install as a user gets it: `cmake --install` of this build into a
// fresh prefix (with --strip, which must leave the viewer's data image
// whole), then a new viewer made there with the installed tintkit from the
// installed skeleton and customization file, run in tmux on the installed
// manual. The manual pages and the UTF-8 manual come along.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "end_to_end.h"
#include "pane.h"
#include "run_program.h"
#include "settings/program_file_check.h"

namespace {

namespace fs = std::filesystem;

using e2e::Finished;
using e2e::Pane;
using e2e::run_program;

// Read whole: the sanitizer build's programs are tens of megabytes.
std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::error_code error;
    // The buffer gets the file's size first, so a single read fills it.
    std::vector<std::uint8_t> bytes(fs::file_size(path, error));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

class Installed : public e2e::EndToEnd {
  protected:
    Installed() : e2e::EndToEnd("tintaray-install", {{}, {"tintary", "TINTARY.SKL"}, false}) {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        const fs::path build = TINTARAY_BUILD_DIR;
        prefix_ = folder_ / "prefix";
        const Finished installed = run_program(
            {TINTARAY_CMAKE_COMMAND, "--install", build.string(), "--prefix", prefix_.string(), "--strip"},
            "");
        ASSERT_EQ(installed.exit_code, 0) << installed.output;
        share_ = prefix_ / "share" / "tintaray";
    }
    fs::path prefix_;
    fs::path share_;
};

TEST_F(Installed, EveryFileLandsWhereItBelongsAndTheViewerKeepsItsDataImage) {
    for (const fs::path& file : {prefix_ / "bin/tintary", prefix_ / "bin/tintkit", share_ / "TINTARY.SKL",
                                 share_ / "TINTARY.CUS", share_ / "TINTARY.DOC", share_ / "TINTARY.TXT",
                                 prefix_ / "share/man/man1/tintary.1", prefix_ / "share/man/man1/tintkit.1"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    // Users other than the owner must be able to run the installed viewer too.
    EXPECT_NE(fs::status(prefix_ / "bin/tintary").permissions() & fs::perms::others_exec, fs::perms::none);

    const fs::path build = TINTARAY_BUILD_DIR;
    // Equal byte for byte: --strip may change nothing at all in the viewer.
    EXPECT_EQ(read_bytes(prefix_ / "bin/tintary"), read_bytes(build / "tintary"));
    EXPECT_EQ(read_bytes(share_ / "TINTARY.SKL"), read_bytes(build / "TINTARY.SKL"));
    // Equality alone would also hold for two damaged copies, so the installed files are checked as
    // program files of their kind as well.
    EXPECT_TRUE(
        settings::check_program_file(read_bytes(prefix_ / "bin/tintary"), settings::ProgramKind::VIEWER).ok);
    EXPECT_TRUE(
        settings::check_program_file(read_bytes(share_ / "TINTARY.SKL"), settings::ProgramKind::SKELETON).ok);
}

TEST_F(Installed, TheUtf8ManualHoldsTheManualsLinesWithLfEnds) {
    const std::vector<std::uint8_t> doc = read_bytes(share_ / "TINTARY.DOC");
    const std::vector<std::uint8_t> txt = read_bytes(share_ / "TINTARY.TXT");
    const std::string text(txt.begin(), txt.end());
    // A CR LF pair counts once here, so dropping the CRs must leave the number of lines as it was.
    EXPECT_EQ(std::count(doc.begin(), doc.end(), '\n'), std::count(txt.begin(), txt.end(), '\n'));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Six bytes are two characters of three bytes each, E2 95 94 and E2 95 90; they stand at the
    // very start, so no byte order mark comes before them.
    EXPECT_EQ(text.substr(0, 6), "\u2554\u2550");  // the title box's corner and rule, CP437 C9h CDh
    EXPECT_NE(text.find("\u2551  TINTARAY version 2.0"), std::string::npos);
}

TEST_F(Installed, ManualPagesFormatWithoutWarnings) {
    // This overload searches PATH and gives an empty string when the program can't be started.
    if (run_program({"groff", "--version"}).empty())
        GTEST_SKIP() << "groff is not installed";
    for (const char* page : {"tintary.1", "tintkit.1"}) {
        const fs::path path = prefix_ / "share/man/man1" / page;
        // posix_spawn does not search PATH, hence the full path. With -z groff writes no formatted
        // page, so whatever lands in the output is a warning or an error.
        const Finished formatted = run_program({"/usr/bin/groff", "-man", "-ww", "-z", path.string()}, "");
        EXPECT_EQ(formatted.exit_code, 0) << page;
        EXPECT_EQ(formatted.output, "") << page;
        const std::vector<std::uint8_t> source = read_bytes(path);
        // The prefix has a new random name in each run, so the page can only hold this path if the
        // install filled it in.
        EXPECT_NE(std::string(source.begin(), source.end()).find((share_ / "TINTARY.SKL").string()),
                  std::string::npos)
            << page << " names the installed skeleton";
    }
}

TEST_F(Installed, TheInstalledTintkitMakesAViewerThatShowsTheInstalledManual) {
    const fs::path work = folder_ / "work";
    fs::create_directory(work);
    const fs::path viewer = work / "myview";
    // The Y answers tintkit's question whether to continue; work is new, so there is no existing
    // output file to ask about.
    const Finished made = run_program({(prefix_ / "bin/tintkit").string(), (share_ / "TINTARY.CUS").string(),
                                       (share_ / "TINTARY.SKL").string(), viewer.string()},
                                      "Y");
    ASSERT_EQ(made.exit_code, 0) << made.output;
    ASSERT_TRUE(fs::exists(viewer));
    // Checked only now, so that making the viewer is tested even where tmux is absent.
    if (run_program({"tmux", "-V"}).empty())
        GTEST_SKIP() << "tmux is not installed";

    // Started in the manual's folder without a file name, the new viewer
    // opens its default file there.
    Pane pane(share_, 25);
    pane.start(viewer.string());
    ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
    pane.keys({"y"});
    ASSERT_TRUE(pane.wait_for("TINTARY.DOC", 0)) << pane.dump();
    // Rows count from 0: the title is on row 0 and the manual's first line, the top of its box, on
    // row 1, so its second line is on row 2.
    EXPECT_TRUE(pane.wait_for("TINTARAY version 2.0", 2)) << pane.dump();
    pane.keys({"End"});
    ASSERT_TRUE(pane.wait_for("End of TINTARY.DOC")) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
    // wait_until_ended gives up silently after 500 polls of 20 ms, so only this check tells an
    // ended viewer from one still running.
    EXPECT_FALSE(pane.alive());
}

// The installed viewer started without a file name in a folder that holds
// no TINTARY.DOC shows the installed manual.
TEST_F(Installed, TheInstalledViewerWithoutAFileNameShowsTheInstalledManual) {
    if (run_program({"tmux", "-V"}).empty())
        GTEST_SKIP() << "tmux is not installed";
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    Pane pane(elsewhere, 25);
    pane.start("TINTARY_COLOR=Y XDG_CONFIG_HOME='" + (folder_ / "config").string() + "' " +
               (prefix_ / "bin/tintary").string());
    ASSERT_TRUE(pane.wait_for("TINTARAY version 2.0", 2)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("B(ookmark) Q(uit) ?=Help", 24)) << pane.dump();
    pane.keys({"End"});
    EXPECT_TRUE(pane.wait_for("End of TINTARY.DOC")) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

// The installed viewer belongs to its install (a package manager checks
// its bytes): a changed setting goes to the per-user settings file, root's
// included, and the program file stays as installed.
TEST_F(Installed, TheInstalledViewerKeepsChangedSettingsPerUserAndItsFileAsInstalled) {
    if (run_program({"tmux", "-V"}).empty())
        GTEST_SKIP() << "tmux is not installed";
    const std::vector<std::uint8_t> installed = read_bytes(prefix_ / "bin/tintary");
    const fs::path config = folder_ / "config";
    Pane pane(share_, 25);
    pane.start("XDG_CONFIG_HOME='" + config.string() + "' " + (prefix_ / "bin/tintary").string());
    ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
    pane.keys({"y"});
    ASSERT_TRUE(pane.wait_for("B(ookmark) Q(uit) ?=Help", 24)) << pane.dump();
    pane.keys({"h"});
    pane.keys({"q"});
    pane.wait_until_ended();
    ASSERT_FALSE(pane.alive());
    EXPECT_TRUE(read_bytes(prefix_ / "bin/tintary") == installed);
    EXPECT_TRUE(fs::exists(config / "tintaray" / "tintary.settings"));
}

}  // namespace
