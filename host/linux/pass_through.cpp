/*
 * Copies input to standard output without the full-screen viewer, and reads ahead to learn whether
 * a text fits on one screen. Files go through an InputSource, which can decode them, while a bare
 * descriptor is copied as it is. The look ahead hands back the bytes it read, because a pipe
 * cannot give them twice: they can be passed on as the start of a later copy.
 */
#include "host/linux/pass_through.h"

#include "host/linux/dos_names.h"
#include "host/linux/input_source.h"
#include "host/linux/write_all.h"
#include "host/terminal/printed_text.h"
#include "host/terminal/shown_character.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace host {

namespace {

constexpr std::size_t BLOCK = 64 * 1024;

// The file at name opened for reading, or -1 with the reason said on
// standard error: a folder or a device is no text to copy.
int open_text(const std::string& name, bool report) {
    const ResolvedName resolved = resolve_existing(name.c_str());
    int error = ENOENT;
    int fd = -1;
    if (resolved.error == pc::DOS_OK) {
        fd = ::open(resolved.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        // Kept at once, before a later call can change errno; it is used only when no descriptor
        // was gained.
        error = errno;
    }
    struct stat info {};
    // Linux opens a folder for reading without complaint and fails only at the read, so the kind
    // is asked here, where the reason can still be reported.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fd = -1;
        error = EISDIR;
    }
    if (fd < 0 && report)
        std::fprintf(stderr, "tintary: %s: %s\n", terminal_safe_text(name).c_str(), std::strerror(error));
    return fd;
}

// Reads into text until the descriptor ends (true) or text holds more than
// limit bytes (false).
bool read_up_to(int descriptor, std::string& text, std::size_t limit) {
    std::vector<char> block(BLOCK);
    // The size is tested between reads, so text can pass limit by up to one block; nothing read is
    // dropped.
    while (text.size() <= limit) {
        const ssize_t n = ::read(descriptor, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        text.append(block.data(), static_cast<std::size_t>(n));
    }
    return false;
}

}  // namespace

bool stdin_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

int copy_input_to_output(int descriptor, const std::string& first) {
    if (!write_all(STDOUT_FILENO, first.data(), first.size()))
        return 1;
    std::vector<char> block(BLOCK);
    for (;;) {
        const ssize_t n = ::read(descriptor, block.data(), block.size());
        // A signal that interrupts the read before any byte came is no failure: the read is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return 1;
        if (n == 0)
            return 0;
        if (!write_all(STDOUT_FILENO, block.data(), static_cast<std::size_t>(n)))
            return 1;
    }
}

// Copies the source to standard output; a compressed file that ends badly
// is said to on standard error, after what decoded.
int copy_source_to_output(InputSource& source, const std::string& name) {
    std::vector<std::uint8_t> block(BLOCK);
    for (;;) {
        const InputSource::Got got = source.read(block.data(), block.size());
        if (got.state == InputSource::State::BYTES) {
            // Each block is written before the next is read, so whatever decoded ahead of the
            // damage has already gone out when the error is told.
            if (!write_all(STDOUT_FILENO, block.data(), got.count))
                return 1;
            continue;
        }
        if (got.state == InputSource::State::ENDED)
            return 0;
        std::fprintf(stderr, "tintary: %s: %s\n", name.c_str(),
                     got.state == InputSource::State::DAMAGED ? "the compressed data is damaged"
                                                              : "the compressed data ends too soon");
        return 1;
    }
}

int copy_file_to_output(const std::string& name, bool decompress) {
    const int fd = open_text(name, true);
    if (fd < 0)
        return 1;
    const std::unique_ptr<InputSource> source = text_source(fd, decompress);
    return copy_source_to_output(*source, name);
}

FirstScreen read_first_screen(int descriptor, int rows, int columns) {
    FirstScreen screen;
    // A screen holds at most rows * columns characters of up to four bytes,
    // and escapes besides: past that the input fits no more.
    const std::size_t limit = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * 8;
    // With 24 rows of 80 columns the limit is 15360 bytes. An input of 20000 bytes passes it, so
    // ended is false and the text is not measured at all.
    const bool ended = read_up_to(descriptor, screen.bytes, limit);
    screen.fits = ended && fits_on_screen(screen.bytes, rows, columns);
    return screen;
}

// Opens the file without reporting a failure: one that cannot be read gives no bytes and fits
// false.
FirstScreen read_first_screen_of_file(const std::string& name, int rows, int columns, bool decompress) {
    const int fd = open_text(name, false);
    if (fd < 0)
        return {};
    struct stat info {};
    // Only a regular file is looked into, as it can be opened again and read from its start; bytes
    // taken from a FIFO here would be lost to the next reader.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {};
    }
    const std::unique_ptr<InputSource> source = text_source(fd, decompress);
    FirstScreen screen;
    const std::size_t limit = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * 8;
    std::vector<std::uint8_t> block(BLOCK);
    // Leaving the loop by its condition keeps fits false: the text grew past the limit before its
    // end was seen.
    while (screen.bytes.size() <= limit) {
        const InputSource::Got got = source->read(block.data(), block.size());
        if (got.state != InputSource::State::BYTES) {
            // A compressed file that is damaged or cut short never fits, however little of it
            // decoded.
            screen.fits =
                got.state == InputSource::State::ENDED && fits_on_screen(screen.bytes, rows, columns);
            break;
        }
        screen.bytes.append(reinterpret_cast<const char*>(block.data()), got.count);
    }
    return screen;
}

OutputSize output_size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return {};
    return {size.ws_row, size.ws_col};
}

bool print_on_terminal(const std::string& text) {
    const std::string shown = printable_text(text);
    return write_all(STDOUT_FILENO, shown.data(), shown.size());
}

}  // namespace host
