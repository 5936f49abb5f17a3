/*
 * Hands a buffer to write(2) piece by piece until nothing is left.
 */
#include "host/linux/write_all.h"

#include <cerrno>
#include <unistd.h>

namespace host {

bool write_all(int fd, const void* bytes, std::size_t count) {
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = write(fd, at, count);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying it could loop forever.
        if (n <= 0)
            return false;
        at += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace host
