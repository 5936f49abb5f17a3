// The built programs replacing files for real: a save of a large program
// file, and tintkit writing a large viewer, killed at many points, leave the
// old or the new whole file, executable; terminating signals leave no copy
// behind; the copy reaches the disk before the rename. A viewer installed for
// all users keeps its settings per user; without /proc the viewer still saves
// into its own file and no other.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"
#include "run_program.h"
#include "settings/data_image.h"

// Measures how long an undisturbed replacement of a program file takes, then repeats it and sends
// a signal at evenly spaced fractions of that time, comparing the bytes left on disk with the old
// and the new file. Zero padding stretches the replacement so that the signals have something to
// hit. Programs are started either directly with a pipe for their answers, or inside a tmux pane
// when they need a terminal. The fixture supplies the folder and the customization file, and its
// helpers feed the tintkit tests. The remaining tests check the order of system calls and which
// file receives the settings.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

using e2e::LEGEND_END;

// A file that cannot be opened gives an empty vector, so a vanished program file compares unequal
// to any non-empty expected content.
Bytes bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, const Bytes& bytes, fs::perms mode) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its mode is set and before anyone runs it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::permissions(path, mode);
}

// The program file (or skeleton) with zero bytes put ahead of its data image,
// so that reading and rewriting it takes a while.
Bytes padded(const Bytes& program, std::size_t padding) {
    // Without a data image there is no place to put the padding. The empty result then shows up in
    // the callers' size or marker checks.
    std::optional<std::size_t> start = settings::find_data_image(program);
    if (!start)
        return {};
    // With the image at offset 1000 and a padding of 8388608, bytes 0 to 999 stay in place, the
    // zeros follow, and the image begins at 8389608. Nothing of the program is overwritten.
    Bytes out(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(*start));
    out.resize(out.size() + padding, 0);
    out.insert(out.end(), program.begin() + static_cast<std::ptrdiff_t>(*start), program.end());
    return out;
}

int copies_in(const fs::path& folder) {
    int count = 0;
    // Searching backwards from position 0 can match at the very start alone, so this counts names
    // that begin with TT_, not names that merely contain it.
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().rfind("TT_", 0) == 0 ? 1 : 0;
    return count;
}

void remove_copies(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("TT_", 0) == 0)
            fs::remove(entry.path());
}

// True when owner, group and others may all execute the file; a missing file gives false.
bool executable(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0111) == 0111;
}

// tintkit started with its answers on standard input, not waited for.
pid_t start_tintkit(const std::vector<std::string>& argv) {
    // The pipe carries the answers: in[0] becomes the child's standard input, in[1] stays with the
    // test.
    int in[2];
    if (pipe(in) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // If the child kept this write end open, its standard input would never reach end of file,
    // even after the test closes its own.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the spawn call; the list must end
    // with a null pointer.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // Two bytes fit in the pipe's buffer, so this does not wait for the child to read them.
    const ssize_t ignored = write(in[1], "YY", 2);
    (void)ignored;
    close(in[1]);
    return pid;
}

// Sends signal_number after delay, and again every 2 ms until the process
// has ended (a blocked signal waits; the program must still end).
void signal_until_ended(pid_t pid, int signal_number, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    // At 2 ms a round this allows at least 20 seconds before SIGKILL ends the wait. Until waitpid
    // collects it, an ended child keeps its process number, so a repeated signal cannot reach an
    // unrelated process.
    for (int i = 0; i < 10000; ++i) {
        kill(pid, signal_number);
        int status = 0;
        // This also collects a child that finished its work before the signal arrived.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Gives the process tmux started in the pane. That is the viewer itself only if the pane's command
// replaces its shell with exec.
pid_t pane_process(const std::string& socket) {
    return static_cast<pid_t>(
        std::atoi(e2e::run_program({"tmux", "-L", socket, "list-panes", "-F", "#{pane_pid}"}).c_str()));
}

class FileSafety : public e2e::EndToEnd {
  protected:
    // Nothing is copied and tmux is not demanded for the whole fixture; the tests that open a pane
    // look for tmux themselves.
    FileSafety() : e2e::EndToEnd("tintary-safety", {{}, {"tintkit", "TINTARY.SKL", "tintary"}, false}) {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        // A skip in the base returns from the base's SetUp alone, so it has to be noticed here.
        if (IsSkipped())
            return;
        // Another user must be able to pass through this folder: one test runs a viewer inside it
        // as user 65534.
        fs::permissions(folder_, fs::perms(0755));
        cus_ = (fs::path(TINTARAY_SOURCE_DIR) / "delivered" / "TINTARY.CUS").string();
    }
    // A skeleton of some 8 MB, so that its copy takes a while to write.
    fs::path big_skeleton() {
        const fs::path skeleton = folder_ / "BIG.SKL";
        // The skeleton is not executable, so execute bits found on a finished viewer were not
        // taken from it.
        write_bytes(skeleton, padded(bytes_of(fs::path(TINTARAY_BUILD_DIR) / "TINTARY.SKL"), 8u << 20),
                    fs::perms(0644));
        return skeleton;
    }
    std::vector<std::string> tintkit_argv(const fs::path& skeleton, const fs::path& out) const {
        return {(fs::path(TINTARAY_BUILD_DIR) / "tintkit").string(), cus_, skeleton.string(), out.string()};
    }
    // The new viewer of a run left alone, and how long such a run takes.
    Bytes clean_run(const fs::path& skeleton, const fs::path& out, Clock::duration& took) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = start_tintkit(tintkit_argv(skeleton, out));
        // The run must have ended before the clock is read and the output taken.
        waitpid(pid, nullptr, 0);
        took = Clock::now() - start;
        return bytes_of(out);
    }
    std::string cus_;
};

TEST_F(FileSafety, TintkitKilledAtAnyPointLeavesTheOldOrTheNewWholeViewer) {
    const fs::path skeleton = big_skeleton();
    const fs::path out = folder_ / "viewer";
    Clock::duration took{};
    // One run supplies both the expected bytes and the time scale for the signals.
    const Bytes fresh = clean_run(skeleton, out, took);
    // Fails early if the padding did not get into the viewer, in which case the runs would be too
    // short to interrupt.
    ASSERT_GT(fresh.size(), 8u << 20);
    const Bytes old = bytes_of(fs::path(TINTARAY_BUILD_DIR) / "tintary");
    const int points = 8;
    for (int i = 0; i < points; ++i) {
        // The round before may have replaced the viewer, so each starts from the old one again.
        write_bytes(out, old, fs::perms(0755));
        const pid_t pid = start_tintkit(tintkit_argv(skeleton, out));
        ASSERT_GT(pid, 0);
        // With 8 points and a clean run of 80 ms, the signals come after 0, 10, 20 and so on up to
        // 70 ms.
        signal_until_ended(pid, SIGKILL,
                           std::chrono::duration_cast<std::chrono::microseconds>(took * i / points));
        const Bytes now = bytes_of(out);
        // A truncated file or a mixture of the two equals neither and fails.
        EXPECT_TRUE(now == old || now == fresh) << "point " << i << ": " << now.size() << " bytes";
        EXPECT_TRUE(executable(out)) << "point " << i;
        remove_copies(folder_);  // only SIGKILL may leave one
    }
}

TEST_F(FileSafety, TintkitEndedBySignalsAtAnyPointLeavesNoCopyBehind) {
    const fs::path skeleton = big_skeleton();
    const fs::path out = folder_ / "viewer";
    Clock::duration took{};
    const Bytes fresh = clean_run(skeleton, out, took);
    const int points = 8;
    for (int signal_number : {SIGTERM, SIGHUP}) {
        for (int i = 0; i < points; ++i) {
            // With no viewer there beforehand, one found after the signal must come from this run,
            // and so must be complete.
            fs::remove(out);
            const pid_t pid = start_tintkit(tintkit_argv(skeleton, out));
            ASSERT_GT(pid, 0);
            signal_until_ended(pid, signal_number,
                               std::chrono::duration_cast<std::chrono::microseconds>(took * i / points));
            EXPECT_EQ(copies_in(folder_), 0) << "signal " << signal_number << ", point " << i;
            // No file at all is a valid result: the program was ended before the rename.
            if (fs::exists(out)) {
                EXPECT_TRUE(bytes_of(out) == fresh) << "signal " << signal_number << ", point " << i;
            }
            // Clears leftovers after a failed check, so that one failure is not counted again at
            // the next point.
            remove_copies(folder_);
        }
    }
}

TEST_F(FileSafety, TheCopyReachesTheDiskBeforeTheRenameAndTheFolderAfter) {
    if (!fs::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const fs::path log = folder_ / "trace";
    std::vector<std::string> argv = {"/usr/bin/strace", "-f", "-e", "trace=fsync,rename,renameat,renameat2",
                                     "-o", log.string(),
                                     // LeakSanitizer cannot run under ptrace.
                                     "/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0"};
    for (const std::string& a :
         tintkit_argv(fs::path(TINTARAY_BUILD_DIR) / "TINTARY.SKL", folder_ / "viewer"))
        argv.push_back(a);
    const e2e::Finished finished = e2e::run_program(argv, "YY");
    ASSERT_EQ(finished.exit_code, 0) << finished.output;
    std::ifstream in(log);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) {
        // When strace splits a call over two lines, the second reads "fsync resumed" without the
        // parenthesis, so the call is counted once.
        if (line.find("fsync(") != std::string::npos)
            calls.push_back("fsync");
        else if (line.find("rename") != std::string::npos && line.find("TT_") != std::string::npos)
            calls.push_back("rename");
    }
    // Both the order and the number of calls are checked; one more or one fewer fsync fails too.
    EXPECT_EQ(calls, (std::vector<std::string>{"fsync", "rename", "fsync"}));
}

// The viewer's own save, killed or ended by a signal at many points.
TEST_F(FileSafety, AViewerSaveStoppedAtAnyPointLeavesTheOldOrTheNewWholeProgramFile) {
    if (e2e::run_program({"tmux", "-V"}).empty())
        GTEST_SKIP() << "tmux is not installed";
    const fs::path program = folder_ / "tintary";
    const Bytes old = padded(bytes_of(fs::path(TINTARAY_BUILD_DIR) / "tintary"), 16u << 20);
    std::optional<std::size_t> marker = settings::find_settings_marker(old);
    ASSERT_TRUE(marker);
    ASSERT_EQ(old[*marker + 7], 2) << "the delivered viewer asks the colour question";
    // The expected file differs from the old one in this single settings byte.
    Bytes saved = old;
    saved[*marker + 7] = 1;  // TINTARY_COLOR=Y answers yes
    std::ofstream(folder_ / "notes.txt") << "a note\n";

    // One save left alone, to know how long it takes.
    Clock::duration took{};
    const int points = 5;
    // The 0 entry sends no signal and has to come first, because it sets the time the other three
    // divide up.
    for (int signal_number : {0, SIGKILL, SIGTERM, SIGHUP}) {
        for (int i = 0; i < (signal_number == 0 ? 1 : points); ++i) {
            write_bytes(program, old, fs::perms(0755));
            e2e::Pane pane(folder_, 25);
            // With exec the viewer takes over the shell's process, so the signal below reaches it
            // and not a shell around it.
            pane.start("TINTARY_COLOR=Y exec ./tintary notes.txt");
            ASSERT_TRUE(pane.wait_for(LEGEND_END, 24, 20000)) << pane.dump();
            // Asked for while the viewer still runs; after q the pane may be gone.
            const pid_t pid = pane_process(pane.socket());
            const Clock::time_point start = Clock::now();
            pane.keys({"q"});
            if (signal_number == 0) {
                pane.wait_until_ended();
                took = Clock::now() - start;
                ASSERT_TRUE(bytes_of(program) == saved);
                continue;
            }
            // With 5 points the waits are 0, 1/5, 2/5, 3/5 and 4/5 of the measured save.
            std::this_thread::sleep_for(took * i / points);
            // Sent once. The viewer is not a child of the test, so its end is seen through the
            // pane and not through waitpid.
            kill(pid, signal_number);
            pane.wait_until_ended();
            ASSERT_FALSE(pane.alive());
            const Bytes now = bytes_of(program);
            EXPECT_TRUE(now == old || now == saved) << "signal " << signal_number << ", point " << i;
            EXPECT_TRUE(executable(program));
            // SIGKILL cannot be caught, which leaves the program no chance to remove its copy.
            if (signal_number != SIGKILL) {
                EXPECT_EQ(copies_in(folder_), 0) << "signal " << signal_number << ", point " << i;
            }
            remove_copies(folder_);
        }
    }
}

// Installed for all users: root's, 0755, in a folder only root may write.
// Another user answers the colour question once and is not asked again.
TEST_F(FileSafety, AnInstalledViewerRunByAnotherUserAsksTheColourQuestionOnce) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run the viewer as nobody";
    if (e2e::run_program({"tmux", "-V"}).empty())
        GTEST_SKIP() << "tmux is not installed";
    const fs::path bin = folder_ / "bin";
    fs::create_directory(bin);
    fs::copy_file(fs::path(TINTARAY_BUILD_DIR) / "tintary", bin / "tintary");
    fs::permissions(bin / "tintary", fs::perms(0755));
    const Bytes installed = bytes_of(bin / "tintary");
    const fs::path home = folder_ / "home";
    fs::create_directory(home);
    // The settings are written below this folder, so the user the viewer runs as must own it.
    ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
    std::ofstream(home / "notes.txt") << "a note of nobody's\n";
    fs::permissions(home / "notes.txt", fs::perms(0644));
    const std::string command =
        "exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=" + home.string() +
        " XDG_CONFIG_HOME= " + (bin / "tintary").string() + " notes.txt";
    {
        e2e::Pane pane(home, 25);
        pane.start(command);
        ASSERT_TRUE(pane.wait_for("Do you have a color monitor? Y or N")) << pane.dump();
        pane.keys({"y"});
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        pane.keys({"q"});
        pane.wait_until_ended();
    }
    // This form of file_size throws if the file is missing, which fails the test as well.
    EXPECT_EQ(fs::file_size(home / ".config" / "tintaray" / "tintary.settings"), 13u);
    {
        e2e::Pane pane(home, 25);
        pane.start(command);
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
        // The legend is already on the screen here, so the missing question does not just mean
        // that nothing was drawn yet.
        EXPECT_EQ(pane.dump().find("Do you have a color monitor?"), std::string::npos);
        pane.keys({"q"});
        pane.wait_until_ended();
    }
    // The answer went to the user's settings file and left the shared program untouched.
    EXPECT_EQ(bytes_of(bin / "tintary"), installed);
}

// Without /proc, a viewer started by a bare name through PATH saves into
// its own program file, not into a file of that name in the current folder.
TEST_F(FileSafety, WithoutProcTheViewerSavesIntoItsOwnFileNotANamesakeInTheFolder) {
    if (geteuid() != 0 || e2e::run_program({"unshare", "--help"}).empty())
        GTEST_SKIP() << "needs root and unshare to hide /proc";
    if (e2e::run_program({"tmux", "-V"}).empty())
        GTEST_SKIP() << "tmux is not installed";
    const fs::path bin = folder_ / "bin";
    const fs::path work = folder_ / "work";
    fs::create_directory(bin);
    fs::create_directory(work);
    fs::copy_file(fs::path(TINTARAY_BUILD_DIR) / "tintary", bin / "tintary");
    fs::copy_file(fs::path(TINTARAY_BUILD_DIR) / "tintary", work / "tintary");
    fs::permissions(bin / "tintary", fs::perms(0755));
    fs::permissions(work / "tintary", fs::perms(0755));
    // Both folders hold the same viewer, so a later difference shows which of the two was written.
    const Bytes namesake = bytes_of(work / "tintary");
    std::ofstream(work / "notes.txt") << "a note\n";
    e2e::Pane pane(work, 25);
    // The private mount namespace keeps the unmounting of /proc from reaching the rest of the
    // system. With bin first in PATH, the bare name starts the copy there.
    pane.start("exec unshare -m --propagation private sh -c 'umount -l /proc && PATH=" + bin.string() +
               ":$PATH exec tintary notes.txt'");
    ASSERT_TRUE(pane.wait_for("Do you have a color monitor? Y or N")) << pane.dump();
    pane.keys({"y"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_EQ(bytes_of(work / "tintary"), namesake);
    const Bytes own = bytes_of(bin / "tintary");
    std::optional<std::size_t> marker = settings::find_settings_marker(own);
    ASSERT_TRUE(marker);
    EXPECT_EQ(own[*marker + 7], 1) << "the answer is saved in the viewer that ran";
}

}  // namespace
