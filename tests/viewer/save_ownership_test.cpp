// The save on exit replaces the program file by a copy. Only a user who may
// write the program file itself may do that; a folder open to everyone is not
// enough.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

constexpr uid_t NOBODY = 65534;

TEST(SaveOwnership, AnotherUsersProgramFileInAnOpenFolderIsLeftAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the viewer as another user";
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();  // root's, mode 755
    const std::vector<std::uint8_t> before = run.program_bytes();
    std::filesystem::permissions(run.folder(), std::filesystem::perms(0777));
    std::filesystem::permissions(run.folder() / "t.txt", std::filesystem::perms(0644));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As nobody: H changes a setting, Q ends and saves if it may.
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
            _exit(2);
        const bool ended = run.run({(run.folder() / "t.txt").string()}, {letter('h'), letter('q')});
        _exit(ended && run.exit_code() == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    struct stat after {};
    ASSERT_EQ(stat(run.program().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u) << "the program file was replaced by nobody's copy";
    EXPECT_EQ(run.program_bytes(), before);
}

}  // namespace
}  // namespace viewer_test
