// Where a viewer keeps its saved settings for one user when it may not
// rewrite its own program file: the user's configuration folder; and where
// it keeps what it remembers between runs (the find history): the user's
// state folder.

#include "host/linux/linux_drive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// A folder of the user's: the XDG variable when it is an absolute path (a
// relative one is to be ignored), else the folder under the home folder.
std::string xdg_folder(const char* variable, const char* under_home) {
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const struct passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return "";
    return std::string(home) + under_home;
}

std::string config_home() { return xdg_folder("XDG_CONFIG_HOME", "/.config"); }

// Each missing folder of path made, private to the user as configuration
// folders are.
bool make_folders_of(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// A folder of the user's own that no one else may write to (a shared
// XDG_CONFIG_HOME may hold one planted by another user), itself and not a
// link to one.
bool users_own_folder(const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool LinuxDrive::user_settings_file(const char* program_path, char* name, uint32_t size, bool make_folders) {
    const char* slash = std::strrchr(program_path, '/');
    const std::string program = slash != nullptr ? slash + 1 : program_path;
    const std::string home = config_home();
    if (program.empty() || home.empty())
        return false;
    const std::string folder = home + "/tintaray";
    return hand_out_private_file(folder, folder + "/" + program + ".settings", name, size, make_folders);
}

bool LinuxDrive::user_state_file(const char* base_name, char* name, uint32_t size, bool make_folders) {
    const std::string home = xdg_folder("XDG_STATE_HOME", "/.local/state");
    if (home.empty() || base_name[0] == 0 || std::strchr(base_name, '/') != nullptr)
        return false;
    const std::string folder = home + "/tintaray";
    const std::string path = folder + "/" + base_name;
    // Only a regular file of its own is read or replaced: a link could point
    // anywhere, and opening a FIFO would wait for a writer.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    return hand_out_private_file(folder, path, name, size, make_folders);
}

bool LinuxDrive::hand_out_private_file(const std::string& folder, const std::string& path, char* name,
                                       uint32_t size, bool make_folders) {
    if (path.size() + 1 > size)
        return false;
    if (make_folders && !make_folders_of(folder))
        return false;
    if (!users_own_folder(folder))
        return false;
    private_files_.insert(path);
    std::memcpy(name, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace host
