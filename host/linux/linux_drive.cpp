// Opening, creating, renaming and deleting the drive's files on Linux.

#include "host/linux/linux_drive.h"

#include "host/linux/dos_names.h"
#include "host/linux/file_view.h"
#include "host/linux/linux_file.h"
#include "host/linux/terminal_guard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

using namespace pc;

namespace {

// Opens without blocking (a FIFO would wait for a writer) and accepts only
// regular files: a device or folder has no place in a DOS file read. A
// refusal says why in reason.
DosError open_regular(const std::string& path, int flags, uint8_t access, std::unique_ptr<DriveFile>& file,
                      std::string& reason) {
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return dos_error_of_errno(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        ::close(fd);
        return DOS_ACCESS_DENIED;
    }
    int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    file = std::make_unique<LinuxFile>(fd, access);
    return DOS_OK;
}

}  // namespace

std::string LinuxDrive::resolve_name(const char* name) const { return resolve_existing(name).path; }

bool LinuxDrive::exists(const char* name) { return resolve_existing(name).error == DOS_OK; }

void LinuxDrive::serve_input(const std::string& name, std::unique_ptr<InputSpool> spool) {
    spools_[name] = std::move(spool);
}

DosError LinuxDrive::open_spool(const std::string& name, std::unique_ptr<DriveFile>& file) {
    file = std::make_unique<SpoolFile>(*spools_.at(name));
    return DOS_OK;
}

// A FIFO is read through a spool of its own. It is opened without waiting
// for a writer: the spool waits for its bytes as it waits for any input,
// with the keys and the end signals watched, so a FIFO nobody writes to
// cannot hold the viewer up.
DosError LinuxDrive::open_fifo(const std::string& name, const std::string& path,
                               std::unique_ptr<DriveFile>& file, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return dos_error_of_errno(errno);
    }
    std::unique_ptr<InputSpool> spool = InputSpool::open(fd);
    if (!spool) {
        reason = "no temporary file can be made in $TMPDIR";
        return DOS_ACCESS_DENIED;
    }
    serve_input(name, std::move(spool));
    return open_spool(name, file);
}

DosError LinuxDrive::open(const char* name, uint8_t access_mode, std::unique_ptr<DriveFile>& file) {
    std::string reason;
    const DosError error = open_named(name, access_mode, file, reason);
    if (error != DOS_OK) {
        refused_name_ = name;
        refused_reason_ =
            reason.empty() ? std::strerror(error == DOS_ACCESS_DENIED ? EACCES : ENOENT) : reason;
    }
    return error;
}

std::string LinuxDrive::refusal_reason(const char* name) const {
    return refused_name_ == name ? refused_reason_ : std::string();
}

DosError LinuxDrive::open_named(const char* name, uint8_t access_mode, std::unique_ptr<DriveFile>& file,
                                std::string& reason) {
    int flags = access_mode == DOS_ACCESS_WRITE        ? O_WRONLY
                : access_mode == DOS_ACCESS_READ_WRITE ? O_RDWR
                                                       : O_RDONLY;
    if (spools_.count(name) != 0)
        return access_mode == DOS_ACCESS_READ ? open_spool(name, file) : DOS_ACCESS_DENIED;
    if (private_files_.count(name) != 0)
        return open_regular(name, flags | O_NOFOLLOW, access_mode, file, reason);
    ResolvedName resolved = resolve_existing(name);
    if (resolved.error != DOS_OK)
        return resolved.error;
    struct stat st {};
    const bool shown =
        spool_fifos_ && access_mode == DOS_ACCESS_READ && ::stat(resolved.path.c_str(), &st) == 0;
    if (shown && S_ISFIFO(st.st_mode))
        return open_fifo(name, resolved.path, file, reason);
    if (shown && S_ISREG(st.st_mode) && open_decoded(name, resolved.path, file))
        return DOS_OK;
    return open_regular(resolved.path, flags, access_mode, file, reason);
}

// A compressed file (unless its bytes are asked for), and a file whose
// size reads as 0 though it holds bytes (as those of /proc do, some without
// end), are read through a spool as far as the viewer asks, as arriving
// input is. False for any other file, which is then opened as it is.
bool LinuxDrive::open_decoded(const std::string& name, const std::string& path,
                              std::unique_ptr<DriveFile>& file) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    std::uint8_t first = 0;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool compressed = regular && decompress_ && compression_of_file(fd) != Compression::NONE;
    const bool endless = regular && st.st_size == 0 && ::pread(fd, &first, 1, 0) == 1;
    const int status = ::fcntl(fd, F_GETFL);
    std::unique_ptr<InputSpool> spool;
    if ((compressed || endless) && status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0)
        spool = InputSpool::open(text_source(fd, decompress_));
    else
        ::close(fd);
    if (!spool)
        return false;
    serve_input(name, std::move(spool));
    return open_spool(name, file) == DOS_OK;
}

DosError LinuxDrive::create(const char* name, CreateMode mode, std::unique_ptr<DriveFile>& file) {
    ResolvedName resolved = resolve_for_create(name);
    if (resolved.error != DOS_OK)
        return resolved.error;
    int how = mode == CreateMode::EXCLUSIVE ? O_EXCL : O_TRUNC;
    std::string reason;
    return open_regular(resolved.path, O_RDWR | O_CREAT | how, DOS_ACCESS_READ_WRITE, file, reason);
}

DosError LinuxDrive::remove(const char* name) {
    ResolvedName resolved = resolve_existing(name);
    if (resolved.error != DOS_OK)
        return resolved.error;
    struct stat st {};
    if (::lstat(resolved.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return DOS_ACCESS_DENIED;
    if (::unlink(resolved.path.c_str()) != 0)
        return dos_error_of_errno(errno);
    return DOS_OK;
}

DosError LinuxDrive::rename(const char* from, const char* to) {
    ResolvedName source = resolve_existing(from);
    if (source.error != DOS_OK)
        return source.error;
    ResolvedName target = resolve_for_create(to);
    if (target.error != DOS_OK)
        return target.error;
    // Unlike DOS, an existing target is replaced in one step: that is how a
    // complete new copy takes the place of a file without a moment of loss.
    if (::rename(source.path.c_str(), target.path.c_str()) != 0)
        return dos_error_of_errno(errno);
    return DOS_OK;
}

bool LinuxDrive::view_was_whole() { return view_whole(); }

}  // namespace host
