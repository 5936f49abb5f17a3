// The viewer on input that arrives while it is shown, in a real terminal:
// a pipe on standard input (keys then come from the terminal), `-`, process
// substitution and a FIFO, a slow writer, an endless one, and a spool on a
// full disk.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

using e2e::Pane;

using e2e::LEGEND_END;

// The spool a viewer keeps in folder: its unlinked file, found among the
// open files of the processes; nothing when none is open.
std::optional<fs::path> open_spool(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        std::error_code ignored;
        for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", ignored)) {
            const std::string target = fs::read_symlink(fd.path(), ignored).string();
            if (target.rfind(folder.string() + "/", 0) == 0 && target.find("(deleted)") != std::string::npos)
                return fd.path();
        }
    }
    return std::nullopt;
}

// Its size, -1 when there is none.
long long spool_size(const fs::path& folder) {
    std::optional<fs::path> spool = open_spool(folder);
    struct stat info {};
    return spool && stat(spool->c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// The process that keeps it (/proc/PID/fd/N), 0 when there is none.
pid_t spool_keeper(const fs::path& folder) {
    std::optional<fs::path> spool = open_spool(folder);
    return spool ? static_cast<pid_t>(std::stol(spool->parent_path().parent_path().filename().string())) : 0;
}

class StandardInput : public e2e::EndToEnd {
  protected:
    StandardInput() : e2e::EndToEnd("tintaray-stdin") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        spool_folder_ = folder_ / "spool";
        fs::create_directory(spool_folder_);
        // The first run asks the colour question, also with a pipe on
        // standard input: the answer comes from the terminal.
        Pane pane(folder_, 25);
        pane.start("printf 'x\\n' | ./tintary");
        ASSERT_TRUE(pane.wait_for("Do you have a color monitor?")) << pane.dump();
        pane.keys({"y"});
        ASSERT_TRUE(pane.wait_for("(STDIN)", 0)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
        ASSERT_FALSE(pane.alive());
    }
    // The viewer started through the shell with its spool in spool_folder_.
    std::string viewer(const std::string& arguments = "") const {
        return "TMPDIR=" + spool_folder_.string() + " ./tintary" + arguments;
    }
    fs::path spool_folder_;
};

TEST_F(StandardInput, APipeShowsItsFirstLineAtOnceAndEndReachesItsLastLine) {
    Pane pane(folder_, 25);
    pane.start("seq 1 100000 | " + viewer());
    ASSERT_TRUE(pane.wait_for(" Tintaray \u2666      1 \u2666", 0)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("(STDIN)", 0));
    EXPECT_EQ(pane.rows()[1], " 1" + std::string(78, ' '));
    pane.keys({"End"});
    // 100,000 lines make 4,348 pages of 23 rows; the last begins at 99,982.
    ASSERT_TRUE(pane.wait_for(" 100000", 19)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("  99982 \u2666 100% \u2666 (STDIN)", 0)) << pane.dump();
    EXPECT_TRUE(pane.wait_for(LEGEND_END, 24));
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

TEST_F(StandardInput, ASlowWriterIsFollowedLineByLine) {
    Pane pane(folder_, 25);
    pane.start("(for i in 1 2 3; do echo slow line $i; sleep 1; done) | " + viewer());
    ASSERT_TRUE(pane.wait_for("slow line 1", 1)) << pane.dump();
    EXPECT_FALSE(pane.wait_for("slow line 3", 3, 100)) << "the first screen came before the writer ended";
    // No key is pressed: the empty rows take the lines as they come.
    ASSERT_TRUE(pane.wait_for("slow line 3", 3, 8000)) << pane.dump();
    EXPECT_TRUE(pane.wait_for("slow line 2", 2));
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

TEST_F(StandardInput, ProcessSubstitutionAFifoAndADashWithKeystrokes) {
    {
        Pane pane(folder_, 25);
        pane.start("bash -c '" + viewer(" <(printf \"alpha\\nbeta\\n\")") + "'");
        ASSERT_TRUE(pane.wait_for("alpha", 1)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("beta", 2));
        EXPECT_TRUE(pane.wait_for("/DEV/FD/", 0)) << "the name it was opened by";
        pane.keys({"q"});
        pane.wait_until_ended();
    }
    {
        ASSERT_EQ(mkfifo((folder_ / "news").c_str(), 0600), 0);
        Pane pane(folder_, 25);
        pane.start("(printf 'from the fifo\\n' > news &) ; " + viewer(" news"));
        ASSERT_TRUE(pane.wait_for("from the fifo", 1)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("NEWS", 0));
        pane.keys({"q"});
        pane.wait_until_ended();
    }
    {
        // NUL bytes and bytes that are no UTF-8 come through as characters;
        // the keys after "-" find the last line once the input has ended.
        Pane pane(folder_, 25);
        pane.start("(printf 'odd \\000\\377\\303( bytes\\n'; seq 1 200; echo needle) | " +
                   viewer(" - '\"fneedle\"/R'"));
        ASSERT_TRUE(pane.wait_for(" needle", -1)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("(STDIN)", 0));
        EXPECT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        pane.keys({"Home"});
        ASSERT_TRUE(pane.wait_for(" odd ", 1)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
        EXPECT_FALSE(pane.alive());
    }
}

TEST_F(StandardInput, AnEndlessPipeIsReadOnlyAsFarAsAskedAndEndStopsAtAKey) {
    Pane pane(folder_, 25);
    pane.start("yes | " + viewer());
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_EQ(pane.rows()[23], " y" + std::string(78, ' '));
    const long long first = spool_size(spool_folder_);
    ASSERT_GT(first, 0) << "the spool is an unlinked file in $TMPDIR";
    EXPECT_LE(first, 80 * 23) << "at most a screenful of characters is read ahead";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(spool_size(spool_folder_), first) << "no command asked for more";

    pane.keys({"End"});
    ASSERT_TRUE(pane.wait_for(" Reading the input to its end... (any key stops)", 24)) << pane.dump();
    pane.keys({"x"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    EXPECT_TRUE(pane.wait_for(" Tintaray \u2666      1 \u2666", 0)) << "the view stayed where it was";
    const long long stopped = spool_size(spool_folder_);
    EXPECT_GT(stopped, first);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(spool_size(spool_folder_), stopped) << "the key stopped the reading";
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
}

// The keystroke parameter's keys wait behind End: they never stop its
// reading, so End reaches the end of a pipe that pauses, and q then ends
// the viewer by itself.
TEST_F(StandardInput, KeysOfTheParameterRunAfterTheReadingTheyFollow) {
    Pane pane(folder_, 25);
    pane.start("(seq 1 3000; sleep 1; seq 3001 3010) | " + viewer(" - '/K1\"q\"'"));
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive()) << pane.dump();
}

TEST_F(StandardInput, ASignalEndsTheViewerWhileItReadsOn) {
    Pane pane(folder_, 25);
    pane.start("yes | " + viewer() + "; echo ended with $?; sleep 10");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"End"});
    ASSERT_TRUE(pane.wait_for(" Reading the input to its end... (any key stops)", 24)) << pane.dump();
    const pid_t viewer_pid = spool_keeper(spool_folder_);
    ASSERT_GT(viewer_pid, 0);
    kill(viewer_pid, SIGTERM);
    EXPECT_TRUE(pane.wait_for("ended with 0")) << pane.dump();
}

TEST_F(StandardInput, ASpoolOnAFullDiskSaysSoAndKeepsWhatArrived) {
    if (mount("tintaray-full", spool_folder_.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    {
        Pane pane(folder_, 25);
        pane.start("yes | " + viewer());
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        pane.keys({"End"});
        ASSERT_TRUE(pane.wait_for(" The input could not be kept (disk full?): it ends here.", 24))
            << pane.dump();
        pane.keys({"x"});
        // 256 KB of "y" lines: the last page of what was kept.
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("100% \u2666 (STDIN)", 0)) << pane.dump();
        EXPECT_TRUE(pane.wait_for(" y", 1));
        pane.keys({"q"});
        pane.wait_until_ended();
        EXPECT_FALSE(pane.alive());
    }
    umount(spool_folder_.c_str());
}

}  // namespace
