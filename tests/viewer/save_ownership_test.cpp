// The save on exit replaces the program file by a copy. Only a user who may
// write the program file itself may do that; a folder open to everyone is not
// enough.
#include <grp.h>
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

constexpr uid_t OTHER_USER = 12345;

bool saved_in_place(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    return before != after && before.size() == after.size();
}

std::size_t copies_beside(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().rfind("TT_", 0) == 0 ? 1 : 0;
    return count;
}

// Root saves into another user's program file: the copy that replaces it
// keeps that user as owner and group, and the set-user and set-group bits.
TEST(SaveOwnership, ASaveKeepsTheOwnerGroupAndSetIdBitsOfTheProgramFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the program file to another user";
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();
    const std::vector<std::uint8_t> before = run.program_bytes();
    ASSERT_EQ(chown(run.program().c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(chmod(run.program().c_str(), 06755), 0);
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('h'), letter('q')}));
    EXPECT_TRUE(saved_in_place(before, run.program_bytes()));
    struct stat after {};
    ASSERT_EQ(stat(run.program().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, OTHER_USER);
    EXPECT_EQ(after.st_gid, OTHER_USER);
    EXPECT_EQ(after.st_mode & 07777, 06755u);
}

// A member of the file's group may write it, but may not give a copy to its
// owner: the save is not made, silently, and no copy is left.
TEST(SaveOwnership, ASaveThatCannotKeepTheOwnerIsNotMade) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the viewer as another user";
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();
    const std::vector<std::uint8_t> before = run.program_bytes();
    ASSERT_EQ(chown(run.program().c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(chmod(run.program().c_str(), 0775), 0);
    std::filesystem::permissions(run.folder(), std::filesystem::perms(0777));
    std::filesystem::permissions(run.folder() / "t.txt", std::filesystem::perms(0644));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {OTHER_USER};
        if (setgroups(1, groups) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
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
    EXPECT_EQ(after.st_uid, OTHER_USER);
    EXPECT_EQ(run.program_bytes(), before);
    EXPECT_EQ(copies_beside(run.folder()), 0u);
}

// A program file with a second name would lose it to the rename: the saved
// bytes go to the user's settings file instead, and both names stay one file.
TEST(SaveOwnership, AHardLinkedProgramFileKeepsItsLinkAndTheSettingsGoToTheUsersFile) {
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();
    const std::vector<std::uint8_t> before = run.program_bytes();
    const std::filesystem::path other = run.folder() / "second-name";
    std::filesystem::create_hard_link(run.program(), other);
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('h'), letter('q')}));
    EXPECT_EQ(run.program_bytes(), before);
    struct stat a {
    }, b{};
    ASSERT_EQ(stat(run.program().c_str(), &a), 0);
    ASSERT_EQ(stat(other.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
    EXPECT_EQ(std::filesystem::file_size(run.user_settings()), 13u);
}

}  // namespace
}  // namespace viewer_test
