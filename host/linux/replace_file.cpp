// Replacing a file whole on Linux: a complete copy is written beside it and
// renamed over it, so that the name always holds the old or the new file,
// even across a power cut or a signal.

#include "host/linux/linux_drive.h"

#include "host/linux/dos_names.h"
#include "host/linux/file_attributes.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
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
bool writable(const std::string& path, const struct stat& st) {
    return (st.st_mode & ANY_WRITE_BIT) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool writable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && writable(path, st);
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

// The file a name stands for: through a symbolic link, the link's target,
// so that the link stays a link. "" when a link leads nowhere.
std::string real_target(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::string();
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The new copy takes the existing file's owner and group, then its extended
// attributes (a change of owner drops file capabilities), then its mode (a
// change of owner clears the set-user and set-group bits too). Where any of
// them cannot be kept, nothing is replaced.
bool take_attributes(int fd, const std::string& path, bool existing, const struct stat& old,
                     uint32_t new_file_mode) {
    if (!existing)
        return ::fchmod(fd, new_file_mode & PERMISSION_BITS) == 0;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return copy_attributes(path, fd) && ::fchmod(fd, old.st_mode & PERMISSION_BITS) == 0;
}

void sync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Terminating signals wait while a copy stands beside the file, so that none
// is left behind; only SIGKILL can interrupt the replacement.
class TerminatingSignalsHeld {
  public:
    TerminatingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
            sigaddset(&held, signal_number);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~TerminatingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

  private:
    sigset_t before_{};
};

// An install (cmake --install, a package) puts the viewer in <prefix>/bin
// and its skeleton in <prefix>/share/tintaray: such a program file belongs
// to the install (a package manager checks it), not to whoever runs it,
// root included.
bool placed_by_an_install(const std::string& path) {
    const std::string bin = folder_of(path);
    const std::size_t slash = bin.find_last_of('/');
    if (slash == std::string::npos || bin.compare(slash + 1, std::string::npos, "bin") != 0)
        return false;
    const std::string skeleton = bin.substr(0, slash) + "/share/tintaray/TINTARY.SKL";
    struct stat st {};
    return ::stat(skeleton.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool LinuxDrive::may_replace(const char* name) {
    ResolvedName resolved = resolve_existing(name);
    if (resolved.error != pc::DOS_OK)
        return false;
    struct stat st {};
    // A second name for the file would keep the old bytes: the rename would
    // part the two names.
    // A copy that could not keep the owner, the group or an extended
    // attribute (file capabilities, an access list) would lose them.
    return ::stat(resolved.path.c_str(), &st) == 0 && st.st_nlink == 1 && writable(resolved.path, st) &&
           writable(folder_of(resolved.path)) && owner_can_be_kept(st) &&
           attributes_can_be_copied(resolved.path) && !placed_by_an_install(resolved.path);
}

bool LinuxDrive::same_file(const char* a, const char* b) {
    ResolvedName first = resolve_existing(a);
    ResolvedName second = resolve_existing(b);
    struct stat sa {
    }, sb{};
    return first.error == pc::DOS_OK && second.error == pc::DOS_OK && ::stat(first.path.c_str(), &sa) == 0 &&
           ::stat(second.path.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool LinuxDrive::replace_file(const char* name, const uint8_t* bytes, uint32_t count,
                              uint32_t new_file_mode) {
    // A user settings file is replaced only as itself: a link there is not
    // followed to a file it would overwrite.
    const bool private_file = private_files_.count(name) != 0;
    ResolvedName target = private_file ? ResolvedName{name, pc::DOS_OK} : resolve_for_create(name);
    if (target.error != pc::DOS_OK)
        return false;
    const std::string path = private_file ? target.path : real_target(target.path);
    if (path.empty())
        return false;
    struct stat old {};
    const bool existing = (private_file ? ::lstat(path.c_str(), &old) : ::stat(path.c_str(), &old)) == 0;
    if (existing && !S_ISREG(old.st_mode))
        return false;

    TerminatingSignalsHeld held;
    int fd = -1;
    const std::string folder = folder_of(path);
    const std::string temporary = create_temporary(folder, fd);
    if (temporary.empty())
        return false;
    bool ok = write_all_bytes(fd, bytes, count);
    ok = ok && take_attributes(fd, path, existing, old, new_file_mode);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(folder);
    return true;
}

}  // namespace host
