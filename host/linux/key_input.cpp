#include "host/linux/key_input.h"

#include <csignal>

#include "host/linux/clock.h"
#include "pc/key_table.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

int earliest(int a, int b) {
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a < b ? a : b;
}

}  // namespace

KeyInput::KeyInput(int fd, bool enhanced_keyboard) : fd_(fd), decoder_(enhanced_keyboard) {}

void KeyInput::set_enhanced_keyboard(bool enhanced) { decoder_ = KeyDecoder(enhanced); }

bool KeyInput::fill(pc::PcModel& machine, bool wait, KeyWaitHooks& hooks) {
    decoder_.set_utf8_bytes(machine.utf8_text());
    read_keys(machine, 0, hooks);
    while (wait && machine.keys_waiting() == 0) {
        if (exhausted())
            return false;
        const std::uint64_t now = monotonic_ms();
        read_keys(machine, earliest(decoder_.timeout_ms(now), hooks.due_ms(now)), hooks);
    }
    return true;
}

void KeyInput::end() {
    ended_ = true;
    dropping_ = true;
    backlog_.clear();
}

void KeyInput::read_keys(pc::PcModel& machine, int timeout_ms, KeyWaitHooks& hooks) {
    if (!ended_) {
        const int wake = hooks.wake_fd();
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake, POLLIN, 0}};
        const int ready = poll(fds, wake >= 0 ? 2 : 1, timeout_ms);
        if (ready < 0 && errno != EINTR)
            ended_ = true;
        if (ready > 0 && wake >= 0 && (fds[1].revents & POLLIN))
            hooks.on_wake(machine);
        if (ready > 0 && !ended_ && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            read_bytes(monotonic_ms());
            read_rest_of_sequence();
            if (holding_)
                hooks.on_held_input(machine);
        }
    }
    // Once input has ended, an ESC at its end waits for nothing.
    const std::uint64_t now = monotonic_ms();
    take_decoded(ended_ ? now + ESC_TIMEOUT_MS : now);
    push_backlog(machine);
}

void KeyInput::read_bytes(std::uint64_t now_ms) {
    std::uint8_t buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0)
        decoder_.feed(std::span(buffer, static_cast<std::size_t>(n)), now_ms);
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        ended_ = true;
}

// A read that ends inside a sequence (ESC [ 6 ~ ESC, the next key's
// ESC [ B still on its way) waits for the rest now, while the time since its
// ESC still tells a key from a sequence: a slow command run before the next
// read would make every such ESC an Escape.
void KeyInput::read_rest_of_sequence() {
    for (;;) {
        const int wait = decoder_.timeout_ms(monotonic_ms());
        if (ended_ || wait <= 0)
            return;
        pollfd input{fd_, POLLIN, 0};
        if (poll(&input, 1, wait) <= 0)
            return;
        read_bytes(monotonic_ms());
    }
}

void KeyInput::take_decoded(std::uint64_t now_ms) {
    std::vector<std::uint16_t> keys;
    decoder_.take_keys(now_ms, keys);
    for (const std::uint16_t word : keys) {
        if (dropping_)
            return;
        const int character = word & 0xFF;
        stop_key_typed_ = stop_key_typed_ || character == 0x1B || character == 0x03;
        if (interrupt_ends_input_ && word == pc::WORD_CTRL_C) {
            // The keys typed before it still count.
            ended_ = true;
            dropping_ = true;
        } else if (suspend_key_ && word == pc::control_word(0x1A)) {
            ::raise(SIGTSTP);  // the stop's handler gives the terminal back
        } else {
            backlog_.push_back(word);
        }
    }
}

void KeyInput::push_backlog(pc::PcModel& machine) {
    if (holding_) {
        for (const std::uint16_t word : backlog_) {
            const int character = word & 0xFF;
            if (character == 'q' || character == 'Q' || character == 0x1B) {
                end();
                return;
            }
        }
        return;
    }
    // The machine holds in order what its buffer has no room for.
    for (const std::uint16_t word : backlog_)
        machine.type_key(word);
    backlog_.clear();
}

}  // namespace host
