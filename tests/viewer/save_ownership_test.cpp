// The save on exit replaces the program file by a copy. Only a user who may
// write the program file itself may do that; a folder open to everyone is not
// enough.
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

constexpr uid_t NOBODY = 65534;

// H changes a setting, Q ends and saves if it may.
bool change_a_setting_and_quit(ViewerRun& run) {
    return run.run({(run.folder() / "t.txt").string()}, {letter('h'), letter('q')});
}

// The folder and the text open to everyone, so that only the program file
// itself decides whether another user's save is made.
void open_folder_to_everyone(const ViewerRun& run) {
    std::filesystem::permissions(run.folder(), std::filesystem::perms(0777));
    std::filesystem::permissions(run.folder() / "t.txt", std::filesystem::perms(0644));
}

// A child process that runs the viewer as nobody, in the extra groups when
// some are given; it exits 0 when the viewer ended well.
pid_t fork_viewer_as_nobody(ViewerRun& run, const std::vector<gid_t>& groups = {}) {
    const pid_t child = fork();
    if (child == 0) {
        if ((!groups.empty() && setgroups(groups.size(), groups.data()) != 0) || setgid(NOBODY) != 0 ||
            setuid(NOBODY) != 0)
            _exit(2);
        const bool ended = change_a_setting_and_quit(run);
        _exit(ended && run.exit_code() == 0 ? 0 : 3);
    }
    return child;
}

TEST(SaveOwnership, AnotherUsersProgramFileInAnOpenFolderIsLeftAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the viewer as another user";
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();  // root's, mode 755
    const std::vector<std::uint8_t> before = run.program_bytes();
    open_folder_to_everyone(run);

    const pid_t child = fork_viewer_as_nobody(run);
    ASSERT_GE(child, 0);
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
    ASSERT_TRUE(change_a_setting_and_quit(run));
    EXPECT_TRUE(saved_in_place(before, run.program_bytes()));
    struct stat after {};
    ASSERT_EQ(stat(run.program().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, OTHER_USER);
    EXPECT_EQ(after.st_gid, OTHER_USER);
    EXPECT_EQ(after.st_mode & 07777, 06755u);
}

// A member of the file's group may write it, but may not give a copy to its
// owner: the program file is left alone, silently, and no copy is left; the
// settings go to the user's settings file, as for a file that may not be
// written at all.
TEST(SaveOwnership, ASaveThatCannotKeepTheOwnerGoesToTheUsersFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the viewer as another user";
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();
    const std::vector<std::uint8_t> before = run.program_bytes();
    ASSERT_EQ(chown(run.program().c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(chmod(run.program().c_str(), 0775), 0);
    open_folder_to_everyone(run);

    const pid_t child = fork_viewer_as_nobody(run, {OTHER_USER});
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat after {};
    ASSERT_EQ(stat(run.program().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, OTHER_USER);
    EXPECT_EQ(run.program_bytes(), before);
    EXPECT_EQ(copies_beside(run.folder()), 0u);
    struct stat settings {};
    ASSERT_EQ(stat(run.user_settings().c_str(), &settings), 0);
    EXPECT_EQ(settings.st_size, 13);
    EXPECT_EQ(settings.st_uid, NOBODY);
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
    ASSERT_TRUE(change_a_setting_and_quit(run));
    EXPECT_EQ(run.program_bytes(), before);
    struct stat a {
    }, b{};
    ASSERT_EQ(stat(run.program().c_str(), &a), 0);
    ASSERT_EQ(stat(other.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
    EXPECT_EQ(std::filesystem::file_size(run.user_settings()), 13u);
}

// Extended attributes a program file may carry, as the kernel keeps them:
// a user's note, file capabilities (cap_net_bind_service+ep) and an access
// list that lets user 4242 read and run the file.
std::map<std::string, std::string> carried_attributes() {
    vfs_cap_data capabilities{};
    capabilities.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    capabilities.data[0].permitted = 1u << CAP_NET_BIND_SERVICE;
    struct AclEntry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    const AclEntry entries[] = {
        {0x01, 7, 0xFFFFFFFF},  // the owner: rwx
        {0x02, 5, 4242},        // user 4242: r-x
        {0x04, 5, 0xFFFFFFFF},  // the group: r-x
        {0x10, 5, 0xFFFFFFFF},  // the mask: r-x
        {0x20, 5, 0xFFFFFFFF},  // others: r-x
    };
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return {
        {"user.origin", "downloaded from the mirror"},
        {"security.capability",
         std::string(reinterpret_cast<const char*>(&capabilities), sizeof capabilities)},
        {"system.posix_acl_access", acl},
    };
}

// Gives the file the attributes; false when the file system keeps none.
bool give_attributes(const std::filesystem::path& file,
                     const std::map<std::string, std::string>& attributes) {
    for (const auto& [name, value] : attributes)
        if (setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    return true;
}

std::string attribute(const std::filesystem::path& file, const std::string& name) {
    char value[256];
    const ssize_t size = getxattr(file.c_str(), name.c_str(), value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

// Root saves into a program file with capabilities, a note and an access
// list: the copy that replaces it carries every one of them.
TEST(SaveOwnership, ASaveKeepsTheExtendedAttributesAccessListAndCapabilities) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file capabilities";
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();
    const std::vector<std::uint8_t> before = run.program_bytes();
    const std::map<std::string, std::string> attributes = carried_attributes();
    if (!give_attributes(run.program(), attributes))
        GTEST_SKIP() << "the file system keeps no extended attributes here";
    ASSERT_TRUE(change_a_setting_and_quit(run));
    EXPECT_TRUE(saved_in_place(before, run.program_bytes()));
    for (const auto& [name, value] : attributes)
        EXPECT_EQ(attribute(run.program(), name), value) << name;
    EXPECT_FALSE(std::filesystem::exists(run.user_settings()));
}

// Without CAP_SETFCAP the capabilities could not be given to a copy: the
// program file stays as it is, capabilities and all, and the settings go to
// the user's settings file.
TEST(SaveOwnership, CapabilitiesThatCannotBeCopiedSendTheSettingsToTheUsersFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file capabilities";
    ViewerRun run;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();
    const std::vector<std::uint8_t> before = run.program_bytes();
    const std::map<std::string, std::string> attributes = carried_attributes();
    if (!give_attributes(run.program(), attributes))
        GTEST_SKIP() << "the file system keeps no extended attributes here";
    const pid_t child = fork();
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            _exit(2);
        data[CAP_SETFCAP / 32].effective &= ~(1u << (CAP_SETFCAP % 32));
        data[CAP_SETFCAP / 32].permitted &= ~(1u << (CAP_SETFCAP % 32));
        if (syscall(SYS_capset, &header, data) != 0)
            _exit(2);
        _exit(change_a_setting_and_quit(run) && run.exit_code() == 0 ? 0 : 3);
    }
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(run.program_bytes(), before);
    for (const auto& [name, value] : attributes)
        EXPECT_EQ(attribute(run.program(), name), value) << name;
    EXPECT_EQ(copies_beside(run.folder()), 0u);
    ASSERT_TRUE(std::filesystem::exists(run.user_settings()));
    EXPECT_EQ(std::filesystem::file_size(run.user_settings()), 13u);
}

}  // namespace
}  // namespace viewer_test
