/*
 * Connects a machine's standard streams and keyboard to three host descriptors. Output goes
 * through write_out, unchanged to a file or pipe and by way of a TerminalText to a terminal. Keys
 * travel from read_input through decoder_ into backlog_, and fill_keys moves them on to the
 * machine as far as it accepts them. The constructor changes the input terminal's modes; the
 * destructor writes out text still held back and then restores them.
 */
#include "host/console.h"

#include "host/clock.h"
#include "host/terminal_text.h"
#include "host/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace host {

Console::Console(int input_fd, int output_fd, int error_fd)
    : in_fd_(input_fd), out_fd_(output_fd), err_fd_(error_fd) {
    stdin_terminal_ = isatty(in_fd_) == 1;
    stdout_terminal_ = isatty(out_fd_) == 1;
    stderr_terminal_ = isatty(err_fd_) == 1;
    // saved_ must be read before the change, since the destructor restores from it. raw_ turns
    // true only when the new modes were accepted.
    if (stdin_terminal_ && tcgetattr(in_fd_, &saved_) == 0) {
        // Keys without echo, one at a time, Ctrl-C as a key; output keeps its
        // processing so a new line returns to the left margin.
        termios raw = saved_;
        // Without ICRNL Enter arrives as CR, not as a newline; without IXON Ctrl-S and Ctrl-Q come
        // through as keys; without ISTRIP bytes keep the eighth bit that UTF-8 needs.
        raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | ISTRIP | INPCK | BRKINT);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        raw_ = tcsetattr(in_fd_, TCSANOW, &raw) == 0;
    }
}

Console::~Console() {
    std::string rest;
    out_text_.finish(rest);
    if (!rest.empty())
        write_all(out_fd_, rest.data(), rest.size());
    rest.clear();
    err_text_.finish(rest);
    if (!rest.empty())
        write_all(err_fd_, rest.data(), rest.size());
    if (raw_)
        tcsetattr(in_fd_, TCSANOW, &saved_);
}

void Console::attach(pc::PcModel& machine) {
    // The callbacks hold this, so the console must outlive every call the machine makes through
    // them.
    machine.set_standard_output([this](const std::uint8_t* bytes, std::size_t count) {
        return write_out(out_fd_, stdout_terminal_, out_text_, bytes, count);
    });
    machine.set_standard_error([this](const std::uint8_t* bytes, std::size_t count) {
        return write_out(err_fd_, stderr_terminal_, err_text_, bytes, count);
    });
    machine.set_key_source([this](pc::PcModel& m, bool wait) { return fill_keys(m, wait); });
}

bool Console::write_out(int fd, bool translate, TerminalText& text, const std::uint8_t* bytes,
                        std::size_t count) {
    if (!translate)
        return write_all(fd, bytes, count);
    std::string shown;
    text.translate(bytes, count, shown);
    return write_all(fd, shown.data(), shown.size());
}

void Console::read_input(bool wait) {
    const std::uint64_t now = monotonic_ms();
    if (!input_ended_) {
        pollfd fd{in_fd_, POLLIN, 0};
        const int timeout = wait ? decoder_.timeout_ms(now) : 0;
        const int ready = poll(&fd, 1, timeout);
        if (ready > 0) {
            std::uint8_t buffer[256];
            const ssize_t n = read(in_fd_, buffer, sizeof buffer);
            // Zero bytes mean end of file. An interrupted read changes nothing, and the next call
            // tries again.
            if (n > 0) {
                decoder_.feed(std::span(buffer, static_cast<std::size_t>(n)), now);
            } else if (n == 0 || errno != EINTR) {
                input_ended_ = true;
            }
        } else if (ready < 0 && errno != EINTR) {
            input_ended_ = true;
        }
    }
    std::vector<std::uint16_t> keys;
    // Once input has ended, an ESC at its end waits for nothing.
    const std::uint64_t later = monotonic_ms();
    decoder_.take_keys(input_ended_ ? later + ESC_TIMEOUT_MS : later, keys);
    backlog_.insert(backlog_.end(), keys.begin(), keys.end());
}

bool Console::fill_keys(pc::PcModel& machine, bool wait) {
    read_input(false);
    // A key leaves the backlog only after push_key took it, so keys the machine refuses keep their
    // order and wait for the next call.
    while (!backlog_.empty() && machine.push_key(backlog_.front()))
        backlog_.pop_front();
    while (wait && machine.keys_waiting() == 0) {
        if (input_ended_ && backlog_.empty()) {
            // Standard input has ended: the answer to every question is N.
            machine.push_key(KEY_WORD_N);
            break;
        }
        read_input(true);
        while (!backlog_.empty() && machine.push_key(backlog_.front()))
            backlog_.pop_front();
    }
    return true;
}

}  // namespace host
