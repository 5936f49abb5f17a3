// Where a viewer keeps its saved settings for one user when it may not
// rewrite its own program file: the user's configuration folder.

#include "host/linux/linux_drive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path (a relative one is to be ignored), else ~/.config.
std::string config_home() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const struct passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return "";
    return std::string(home) + "/.config";
}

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
    const std::string path = folder + "/" + program + ".settings";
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
