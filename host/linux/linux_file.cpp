// Reading, writing and moving a DOS handle's Linux file.

#include "host/linux/linux_file.h"

#include "host/linux/file_view.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

using namespace pc;

namespace {

// Big enough that the 4 KB reads of the line reader cost one system call in
// 64; small enough to be cheap per open file.
constexpr uint32_t READ_AHEAD_BYTES = 256 * 1024;
// A read this big (the find's 64 KB windows, the index's blocks) goes
// straight to the caller: through the read-ahead it would be copied twice.
constexpr uint32_t DIRECT_READ_BYTES = 32 * 1024;

}  // namespace

DosError dos_error_of_errno(int error) {
    switch (error) {
        case ENOENT:
            return DOS_FILE_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return DOS_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return DOS_TOO_MANY_OPEN_FILES;
        case EEXIST:
            return DOS_FILE_EXISTS;
        case EXDEV:
            return DOS_NOT_SAME_DEVICE;
        case EBADF:
            return DOS_INVALID_HANDLE;
        case EIO:
            return DOS_READ_FAULT;
        default:
            return DOS_ACCESS_DENIED;
    }
}

// No bigger than the file needs (a small file gets a small block), and not
// zero-filled: every byte used is read from the file first.
void LinuxFile::make_ahead_buffer() {
    struct stat st {};
    uint64_t size = (::fstat(fd, &st) == 0 && st.st_size > 0) ? uint64_t(st.st_size) : 0;
    uint64_t wanted = size + 4096 < READ_AHEAD_BYTES ? size + 4096 : READ_AHEAD_BYTES;
    ahead_capacity = static_cast<uint32_t>(wanted);
    ahead.reset(new uint8_t[ahead_capacity]);
}

LinuxFile::~LinuxFile() {
    drop_view(this);
    if (fd >= 0)
        ::close(fd);
}

// Only a regular file's bytes that lie inside it as it stands are viewed.
FileView LinuxFile::view(uint32_t count) {
    struct stat st {};
    if (access_mode == DOS_ACCESS_WRITE || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) < position + count)
        return {};
    const uint8_t* bytes = map_view(this, fd, position, count);
    if (bytes == nullptr)
        return {};
    position += count;
    return {bytes, count};
}

CountResult LinuxFile::read(void* destination, uint32_t count) {
    if (access_mode == DOS_ACCESS_WRITE)
        return {0, DOS_ACCESS_DENIED};
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t done = 0;
    while (done < count) {
        uint64_t at = position + done;
        if (at >= ahead_start && at < ahead_start + ahead_length) {
            uint32_t skip = static_cast<uint32_t>(at - ahead_start);
            uint32_t take = std::min(count - done, ahead_length - skip);
            std::memcpy(out + done, ahead.get() + skip, take);
            done += take;
            continue;
        }
        uint32_t want = count - done;
        if (want >= DIRECT_READ_BYTES || (ahead && want >= ahead_capacity)) {
            // A big read goes straight to the caller.
            ssize_t got = ::pread(fd, out + done, want, static_cast<off_t>(at));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                if (done == 0)
                    return {0, DOS_READ_FAULT};
                break;
            }
            done += static_cast<uint32_t>(got);
            if (got == 0 || static_cast<uint32_t>(got) < want)
                break;
            continue;
        }
        if (!ahead)
            make_ahead_buffer();
        ssize_t got = ::pread(fd, ahead.get(), ahead_capacity, static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ahead_length = 0;
            if (done == 0)
                return {0, DOS_READ_FAULT};
            break;
        }
        ahead_start = at;
        ahead_length = static_cast<uint32_t>(got);
        if (got == 0)
            break;  // end of file
    }
    position += done;
    return {done, DOS_OK};
}

CountResult LinuxFile::write(const void* source, uint32_t count) {
    if (access_mode == DOS_ACCESS_READ)
        return {0, DOS_ACCESS_DENIED};
    forget_ahead();
    if (count == 0) {
        // As on DOS, writing nothing cuts or extends the file at the position.
        if (::ftruncate(fd, static_cast<off_t>(position)) != 0)
            return {0, DOS_WRITE_FAULT};
        return {0, DOS_OK};
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint32_t done = 0;
    while (done < count) {
        ssize_t put = ::pwrite(fd, in + done, count - done, static_cast<off_t>(position + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (done == 0)
                return {0, DOS_WRITE_FAULT};
            break;
        }
        if (put == 0)
            break;  // disk full: DOS reports the short count
        done += static_cast<uint32_t>(put);
    }
    position += done;
    return {done, DOS_OK};
}

SeekResult LinuxFile::seek(uint8_t method, int64_t distance) {
    int64_t base = 0;
    switch (method) {
        case DOS_SEEK_FROM_START:
            base = 0;
            break;
        case DOS_SEEK_FROM_CURRENT:
            base = static_cast<int64_t>(position);
            break;
        case DOS_SEEK_FROM_END: {
            // Asking for the end is asking for the file as it is now: a file
            // that grew or was written anew must not be served from bytes
            // read ahead before.
            forget_ahead();
            struct stat st {};
            if (::fstat(fd, &st) != 0)
                return {position, DOS_ACCESS_DENIED};
            base = st.st_size;
            break;
        }
        default:
            return {position, DOS_INVALID_FUNCTION};
    }
    // A position before the start would wrap on DOS; here it is refused and
    // the position stays.
    if ((distance < 0 && base + distance < 0) || (distance > 0 && base > INT64_MAX - distance))
        return {position, DOS_SEEK_ERROR};
    position = static_cast<uint64_t>(base + distance);
    return {position, DOS_OK};
}

}  // namespace host
