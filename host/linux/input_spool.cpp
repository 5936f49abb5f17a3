/*
 * Stores input that can be read only once in a temporary file, so that it can be read again at any
 * offset. InputSpool::read_on polls the source and appends what arrives, while read_at serves the
 * bytes stored so far without touching the source. SpoolFile puts a file position and DOS-style
 * seeking on top of read_at. Apart from these, move_input_off_terminal frees descriptor 0 for the
 * keyboard when standard input is redirected.
 */
#include "host/linux/input_spool.h"

#include "host/linux/linux_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace host {

namespace {

// The most one read of the source takes.
constexpr std::uint32_t SOURCE_BLOCK = 64 * 1024;

// An empty TMPDIR counts as unset.
std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != 0 ? folder : "/tmp";
}

// An unlinked file only this process can reach: O_TMPFILE where the file
// system has it, else a unique name removed at once.
int make_spool_file() {
    const std::string folder = temporary_folder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // mkostemp writes the chosen letters over the X's, so the name must be a modifiable string,
    // and unlink then removes the real name.
    std::string name = folder + "/tintary-input-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

// A hang-up or an error counts as readable, since only a read of the source then reports the end.
bool readable(const pollfd& fd) { return (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0; }

}  // namespace

std::unique_ptr<InputSpool> InputSpool::open(int source) {
    return open(std::make_unique<DescriptorSource>(source));
}

// The spool takes over the source. When no temporary file can be made, the source is destroyed on
// return, and a DescriptorSource closes its descriptor with it.
std::unique_ptr<InputSpool> InputSpool::open(std::unique_ptr<InputSource> source) {
    const int spool = make_spool_file();
    if (spool < 0)
        return nullptr;
    return std::unique_ptr<InputSpool>(new InputSpool(std::move(source), spool));
}

InputSpool::~InputSpool() { ::close(spool_); }

pc::CountResult InputSpool::read_at(void* destination, std::uint32_t count, std::uint64_t at) const {
    if (at >= length_)
        return {0, pc::DOS_OK};
    // Cut to what is stored: with 100 bytes kept, a request for 64 at offset 90 gives 10. At or
    // past the end the answer is 0 bytes without an error.
    const std::uint64_t wanted = std::min<std::uint64_t>(count, length_ - at);
    std::uint32_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::pread(spool_, static_cast<std::uint8_t*>(destination) + done, wanted - done,
                                  static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        // An error after some bytes were read is held back; those bytes are returned as a success.
        if (n <= 0)
            return done > 0 ? pc::CountResult{done, pc::DOS_OK}
                            : pc::CountResult{0, dos_error_of_errno(errno)};
        done += static_cast<std::uint32_t>(n);
    }
    return {done, pc::DOS_OK};
}

// What arrived goes to the end of the spool; a failed write (a full disk)
// keeps the bytes written before it and ends the input there.
bool InputSpool::keep(const std::uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // Writing at length_ and raising it after each piece keeps length_ equal to the bytes
        // really stored, even when a later piece fails.
        const ssize_t n = ::pwrite(spool_, bytes + done, count - done, static_cast<off_t>(length_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            store_failed_ = true;
            ended_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
        length_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

pc::ReadOnResult InputSpool::read_on(std::uint32_t max_bytes, std::uint32_t wait_ms) {
    pc::ReadOnResult result;
    result.ended = ended_;
    result.store_failed = store_failed_;
    result.fault = fault_;
    // Once ended, the source is never polled or read again, and each call repeats the same final
    // flags.
    if (ended_)
        return result;
    if (block_.empty())
        block_.resize(SOURCE_BLOCK);
    // The terminal is watched too, so that a key ends the wait at once; it
    // is left for the key source to read.
    const bool watch_keys = ::isatty(STDIN_FILENO) == 1;
    int timeout = static_cast<int>(wait_ms);
    while (result.added < max_bytes) {
        pollfd fds[2] = {{source_->wait_descriptor(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int ready = ::poll(fds, watch_keys ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        // Stops on a timeout, a poll error, or when only a key is waiting. If the source is ready
        // as well, its bytes are taken first.
        if (ready <= 0 || !readable(fds[0]))
            break;
        // For max_bytes of 100000 the first read asks for 65536 and, if that is filled, the next
        // for 34464.
        const std::uint32_t want = std::min(max_bytes - result.added, SOURCE_BLOCK);
        const InputSource::Got got = source_->read(block_.data(), want);
        if (got.state == InputSource::State::NOTHING_YET)
            break;
        if (got.state != InputSource::State::BYTES) {
            ended_ = true;
            fault_ = got.state == InputSource::State::DAMAGED     ? pc::SourceFault::DAMAGED
                     : got.state == InputSource::State::CUT_SHORT ? pc::SourceFault::CUT_SHORT
                                                                  : pc::SourceFault::NONE;
            break;
        }
        if (!keep(block_.data(), got.count))
            break;
        result.added += static_cast<std::uint32_t>(got.count);
        timeout = 0;  // take what is there already, wait no more
    }
    // Filled in again because the loop may have met the end or a failed write.
    result.ended = ended_;
    result.store_failed = store_failed_;
    result.fault = fault_;
    return result;
}

pc::CountResult SpoolFile::read(void* destination, std::uint32_t count) {
    pc::CountResult result = spool_.read_at(destination, count, position_);
    position_ += result.count;
    return result;
}

pc::CountResult SpoolFile::write(const void*, std::uint32_t) { return {0, pc::DOS_ACCESS_DENIED}; }

// The end is the length stored at this moment, which read_on may still extend. A position past it
// is allowed and reads 0 bytes; one before the start fails and leaves the position as it was.
pc::SeekResult SpoolFile::seek(std::uint8_t method, std::int64_t distance) {
    const std::int64_t base = method == pc::DOS_SEEK_FROM_START ? 0
                              : method == pc::DOS_SEEK_FROM_END ? static_cast<std::int64_t>(spool_.length())
                                                                : static_cast<std::int64_t>(position_);
    if (base + distance < 0)
        return {position_, pc::DOS_SEEK_ERROR};
    position_ = static_cast<std::uint64_t>(base + distance);
    return {position_, pc::DOS_OK};
}

int move_input_off_terminal() {
    // F_GETFD fails when descriptor 0 is not open at all.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0)
        return NO_STANDARD_INPUT;
    if (::isatty(STDIN_FILENO) == 1)
        return INPUT_IS_TERMINAL;
    const int terminal = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (terminal < 0)
        return NO_TERMINAL_FOR_KEYS;
    // The input must be copied before dup2 puts the terminal in its place. The minimum of 3 keeps
    // the copy clear of the standard descriptors.
    const int input = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    if (input < 0 || ::dup2(terminal, STDIN_FILENO) < 0) {
        ::close(terminal);
        return NO_TERMINAL_FOR_KEYS;
    }
    ::close(terminal);
    return input;
}

void leave_input_unread(int descriptor) { ::close(descriptor); }

}  // namespace host
