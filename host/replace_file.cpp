// Replacing a file whole on Linux: a complete copy is written beside it and
// renamed over it, so that the name always holds the old or the new file.

#include "host/linux_drive.h"

#include "host/dos_names.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

constexpr uint32_t ANY_WRITE_BIT = 0222;
constexpr uint32_t PERMISSION_BITS = 07777;

std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Write bits alone are not enough, nor is the kernel's word alone: a file
// without write bits is left alone even by root, and a file of root's with
// mode 755 in a folder anyone may write to is not another user's to replace.
bool writable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & ANY_WRITE_BIT) != 0 &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool write_all_bytes(int fd, const uint8_t* bytes, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, bytes + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;  // a full disk stores fewer bytes than asked
        done += static_cast<uint32_t>(put);
    }
    return true;
}

// A new file of a unique name in folder, created exclusively; "" when none
// could be made.
std::string create_temporary(const std::string& folder, int& fd) {
    std::string pattern = folder + (folder.back() == '/' ? "" : "/") + "TT_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    return fd < 0 ? std::string() : std::string(name.data());
}

}  // namespace

bool LinuxDrive::may_replace(const char* name) {
    ResolvedName resolved = resolve_existing(name);
    return resolved.error == pc::DOS_OK && writable(resolved.path) && writable(folder_of(resolved.path));
}

bool LinuxDrive::replace_file(const char* name, const uint8_t* bytes, uint32_t count,
                              uint32_t new_file_mode) {
    ResolvedName target = resolve_for_create(name);
    if (target.error != pc::DOS_OK)
        return false;
    uint32_t mode = new_file_mode & PERMISSION_BITS;
    struct stat st {};
    if (::stat(target.path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return false;
        mode = st.st_mode & PERMISSION_BITS;
    }
    int fd = -1;
    const std::string temporary = create_temporary(folder_of(target.path), fd);
    if (temporary.empty())
        return false;
    bool ok = write_all_bytes(fd, bytes, count);
    ok = ::fchmod(fd, mode) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

}  // namespace host
