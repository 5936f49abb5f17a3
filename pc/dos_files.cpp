// DOS file services of the Machine: handles 0 to 4 predefined (1 standard
// output and 4 the printer write to the host's sinks), further handles on
// Linux files found through case-folding name resolution.

#include "pc/dos_names.h"
#include "pc/host_file.h"
#include "pc/machine.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace {

// Handles are a byte in the system's tables.
constexpr size_t MAX_HANDLES = 255;

// Opens without blocking (a FIFO would wait for a writer) and accepts only
// regular files: a device or folder has no place in a DOS file read.
HandleResult open_regular(const std::string& path, int flags, int& fd) {
    // The mode 0666 counts only when O_CREAT makes the file, and the process's umask still takes
    // bits from it.
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return {0, dos_error_of_errno(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // The number is closed and may soon belong to another file, so the caller must not be left
        // holding it.
        fd = -1;
        return {0, DOS_ACCESS_DENIED};
    }
    // Non-blocking mode was wanted for the open alone. If the flags cannot be read, the file is
    // still accepted as it is.
    int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    // The handle 0 is only a filler here; the real one comes from install_file, to which the
    // caller passes fd.
    return {0, DOS_OK};
}

}  // namespace

// Null means no open file, whether the number lies past the table or its slot was emptied by
// dos_close. The OpenFile itself does not move when the table grows, so the pointer holds until
// that handle is closed.
OpenFile* Machine::file_of(uint16_t handle) {
    if (handle >= files_.size())
        return nullptr;
    return files_[handle].get();
}

// Gives out the lowest free handle from 5 up, as DOS does: with 5, 6 and 7 open, closing 6 makes
// the next open return 6. The last handle possible is 254.
HandleResult Machine::install_file(int fd, uint8_t access_mode) {
    // Owned from here on: a refused file closes its descriptor as it goes.
    auto file = std::make_unique<OpenFile>();
    file->fd = fd;
    file->access_mode = access_mode;
    for (size_t h = DOS_STANDARD_PRINTER + 1; h < MAX_HANDLES; ++h) {
        // The table grows by one slot when all before it are taken. This relies on files_ already
        // having slots for the five predefined handles; with fewer, h would start beyond the size
        // and index outside the table.
        if (h == files_.size())
            files_.emplace_back();
        if (!files_[h]) {
            files_[h] = std::move(file);
            return {static_cast<uint16_t>(h), DOS_OK};
        }
    }
    return {0, DOS_TOO_MANY_OPEN_FILES};
}

int Machine::open_file_count() const {
    int count = 0;
    for (const auto& f : files_)
        count += f ? 1 : 0;
    return count;
}

// The error is dropped, so a caller that must know whether the name was found needs another
// service.
std::string Machine::resolve_name(const char* path) const { return resolve_existing(path).path; }

HandleResult Machine::dos_open(const char* path, uint8_t access_mode) {
    // Mode 42h, for example, is reduced to 2, read and write. The values 3 to 7 are refused before
    // the name is looked up.
    uint8_t access = access_mode & 0x07;  // sharing bits have no meaning here
    int flags = 0;
    switch (access) {
        case DOS_ACCESS_READ:
            flags = O_RDONLY;
            break;
        case DOS_ACCESS_WRITE:
            flags = O_WRONLY;
            break;
        case DOS_ACCESS_READ_WRITE:
            flags = O_RDWR;
            break;
        default:
            return {0, DOS_INVALID_ACCESS};
    }
    ResolvedName name = resolve_existing(path);
    if (name.error != DOS_OK)
        return {0, name.error};
    int fd = -1;
    HandleResult opened = open_regular(name.path, flags, fd);
    if (!opened.ok())
        return opened;
    return install_file(fd, access);
}

HandleResult Machine::dos_create(const char* path, uint16_t /*attributes*/) {
    ResolvedName name = resolve_for_create(path);
    if (name.error != DOS_OK)
        return {0, name.error};
    // Every open file drops its read-ahead, since the names are not compared; this leaves the
    // handles' positions alone.
    for (auto& f : files_)
        if (f)
            f->forget_ahead();  // the truncation may hit a file open elsewhere
    int fd = -1;
    HandleResult opened = open_regular(name.path, O_RDWR | O_CREAT | O_TRUNC, fd);
    if (!opened.ok())
        return opened;
    return install_file(fd, DOS_ACCESS_READ_WRITE);
}

// O_EXCL makes the test for an existing name and the creation one step, so an existing file is
// refused untouched. A file that is new cannot be open on another handle, so no read-ahead needs
// dropping.
HandleResult Machine::dos_create_new(const char* path, uint16_t /*attributes*/) {
    ResolvedName name = resolve_for_create(path);
    if (name.error != DOS_OK)
        return {0, name.error};
    int fd = -1;
    HandleResult opened = open_regular(name.path, O_RDWR | O_CREAT | O_EXCL, fd);
    if (!opened.ok())
        return opened;
    return install_file(fd, DOS_ACCESS_READ_WRITE);
}

// A null or empty directory means the current one. The caller's name is set only on success.
HandleResult Machine::dos_create_temporary(const char* directory, std::string& name) {
    std::string folder = ".";
    if (directory != nullptr && directory[0] != 0) {
        ResolvedName resolved = resolve_existing(directory);
        if (resolved.error != DOS_OK)
            return {0, DOS_PATH_NOT_FOUND};
        folder = resolved.path;
    }
    // The slash is added only where it is missing: "/tmp" gives "/tmp/TT_XXXXXX" and "/" gives
    // "/TT_XXXXXX".
    std::string pattern = folder + (folder.back() == '/' ? "" : "/") + "TT_XXXXXX";
    // mkostemp writes its chosen characters over the six X's, so it needs a writable copy that
    // ends in a zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return {0, dos_error_of_errno(errno)};
    HandleResult installed = install_file(fd, DOS_ACCESS_READ_WRITE);
    if (!installed.ok()) {
        ::unlink(buffer.data());  // the handle closed with the refused file
        return installed;
    }
    name = buffer.data();
    return installed;
}

// Closing a predefined handle succeeds and changes nothing, so its output goes on working.
DosError Machine::dos_close(uint16_t handle) {
    if (handle <= DOS_STANDARD_PRINTER)
        return DOS_OK;
    if (file_of(handle) == nullptr)
        return DOS_INVALID_HANDLE;
    // Destroying the OpenFile empties the slot but keeps it in the table, so the other handles
    // keep their numbers. A second close then finds no file and reports an invalid handle.
    files_[handle].reset();
    return DOS_OK;
}

// Without a sink the bytes are dropped but reported as written. A sink that returns false counts
// as having taken none of them.
CountResult Machine::write_to_sink(const OutputSink& sink, const void* source, uint32_t count) {
    if (!sink || count == 0)
        return {count, DOS_OK};
    if (!sink(static_cast<const uint8_t*>(source), count))
        return {0, DOS_WRITE_FAULT};
    return {count, DOS_OK};
}

// A predefined handle answers 0 bytes without an error, which a DOS program takes as the end of
// the input.
CountResult Machine::dos_read(uint16_t handle, void* destination, uint32_t count) {
    if (handle <= DOS_STANDARD_PRINTER)
        return {0, DOS_OK};  // no character input on the model's devices
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return {0, DOS_INVALID_HANDLE};
    return file->read(destination, count);
}

// The predefined handles are settled before the table is consulted: input refuses writes, and the
// auxiliary device accepts and discards them.
CountResult Machine::dos_write(uint16_t handle, const void* source, uint32_t count) {
    switch (handle) {
        case DOS_STANDARD_INPUT:
            return {0, DOS_ACCESS_DENIED};
        case DOS_STANDARD_OUTPUT:
            return write_to_sink(standard_output_, source, count);
        case DOS_STANDARD_ERROR:
            return write_to_sink(standard_error_, source, count);
        case DOS_STANDARD_AUX:
            return {count, DOS_OK};
        case DOS_STANDARD_PRINTER:
            return write_to_sink(printer_, source, count);
        default:
            break;
    }
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return {0, DOS_INVALID_HANDLE};
    // Another handle on the same file must not read stale bytes.
    for (auto& f : files_)
        if (f)
            f->forget_ahead();
    return file->write(source, count);
}

// On a predefined handle the distance is ignored and the position stays 0, but a method above 2 is
// still an error.
SeekResult Machine::dos_seek(uint16_t handle, uint8_t method, int64_t distance) {
    if (handle <= DOS_STANDARD_PRINTER)
        return {0, method <= DOS_SEEK_FROM_END ? DOS_OK : DOS_INVALID_FUNCTION};
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return {0, DOS_INVALID_HANDLE};
    return file->seek(method, distance);
}

DosError Machine::dos_delete(const char* path) {
    ResolvedName name = resolve_existing(path);
    if (name.error != DOS_OK)
        return name.error;
    struct stat st {};
    // lstat does not follow a symbolic link at the end of the path, so the test sees the same
    // thing that unlink would remove. If it fails, unlink runs anyway and supplies the error.
    if (::lstat(name.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return DOS_ACCESS_DENIED;
    if (::unlink(name.path.c_str()) != 0)
        return dos_error_of_errno(errno);
    return DOS_OK;
}

// The source must exist, while the target need only be a name that could be created. Nothing is
// copied: a rename across file systems fails and leaves the source in place.
DosError Machine::dos_rename(const char* from, const char* to) {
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

DosError Machine::file_permissions(const char* path, uint32_t& mode) {
    ResolvedName name = resolve_existing(path);
    if (name.error != DOS_OK)
        return name.error;
    struct stat st {};
    if (::stat(name.path.c_str(), &st) != 0)
        return dos_error_of_errno(errno);
    // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
    // On an error mode is left unchanged.
    mode = st.st_mode & 07777;
    return DOS_OK;
}

// AT_EACCESS asks for the effective user, the one an open is judged by, where the plain call would
// ask for the real user. A name that does not resolve gives false.
bool Machine::may_write(const char* path) const {
    ResolvedName name = resolve_existing(path);
    return name.error == DOS_OK && ::faccessat(AT_FDCWD, name.path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Takes a mode as file_permissions returns it, so a saved value can be put back; bits outside
// 07777 are ignored.
DosError Machine::set_file_permissions(const char* path, uint32_t mode) {
    ResolvedName name = resolve_existing(path);
    if (name.error != DOS_OK)
        return name.error;
    if (::chmod(name.path.c_str(), mode & 07777) != 0)
        return dos_error_of_errno(errno);
    return DOS_OK;
}

}  // namespace pc
