#pragma once
// What a path on the command line names, asked of Linux before the viewer
// starts, so that main() makes no system call of its own.

#include <string>
#include <sys/stat.h>

namespace host {

// Whether anything (a file, a folder, a device...) is found at path.
inline bool path_exists(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

// Whether path names a regular file, following symbolic links.
inline bool names_regular_file(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the open descriptor is a folder (standard input given as `< /tmp`).
inline bool descriptor_is_folder(int descriptor) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace host
