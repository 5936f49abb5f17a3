#include "host/linux/terminal_guard.h"

#include "host/linux/write_all.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace host {

namespace {

constexpr int HANDLED_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int HANDLED_COUNT = sizeof HANDLED_SIGNALS / sizeof HANDLED_SIGNALS[0];
// Signals of a program gone wrong (a fault, abort() after an uncaught
// exception): the terminal is given back before they take their course.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int FATAL_COUNT = sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0];

// What the signal handlers need; only one guard holds a terminal at a time.
struct HeldTerminal {
    volatile sig_atomic_t holding = 0;  // a guard owns the terminal
    volatile sig_atomic_t in_raw = 0;   // the terminal is in the program's modes now
    volatile sig_atomic_t end_requested = 0;
    volatile sig_atomic_t redraw_requested = 0;
    TerminalModes modes;
    termios saved{};
    termios raw{};
    int wake_pipe[2] = {-1, -1};
    struct sigaction previous[HANDLED_COUNT] = {};
    struct sigaction fatal_previous[FATAL_COUNT] = {};
    std::terminate_handler previous_terminate = nullptr;
};
HeldTerminal held;

// The handlers below call only async-signal-safe functions: write(2),
// tcsetattr(3), sigaction(2), sigprocmask(2), signal(2) and raise(3).

void write_text(const char* text) { write_all(held.modes.output_fd, text, std::strlen(text)); }

void take_terminal() {
    tcsetattr(held.modes.input_fd, TCSANOW, &held.raw);
    write_text(held.modes.enter);
    held.in_raw = 1;
}

void give_back_terminal() {
    if (!held.in_raw)
        return;
    held.in_raw = 0;
    write_text(held.modes.leave);
    tcsetattr(held.modes.input_fd, TCSANOW, &held.saved);
}

void wake() {
    const char byte = 1;
    if (held.wake_pipe[1] >= 0)
        (void)!write(held.wake_pipe[1], &byte, 1);
}

void request_redraw() {
    held.redraw_requested = 1;
    wake();
}

void on_end_signal(int signal_number) {
    const int saved_errno = errno;
    if (held.modes.end_signals == EndSignals::REQUEST_END &&
        (signal_number == SIGTERM || signal_number == SIGHUP)) {
        held.end_requested = 1;
        wake();
        errno = saved_errno;
        return;
    }
    give_back_terminal();
    // End the way the signal would have ended the program.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// The handler found before (the default, or a sanitizer's) takes over
// again and gets the signal: a fault returned from comes back to it, a
// signal sent is raised again for it.
void on_fatal_signal(int signal_number) {
    give_back_terminal();
    for (int i = 0; i < FATAL_COUNT; ++i)
        if (FATAL_SIGNALS[i] == signal_number)
            sigaction(signal_number, &held.fatal_previous[i], nullptr);
    ::raise(signal_number);
}

// An exception nobody catches (std::bad_alloc when memory runs out) ends the
// program through std::terminate: the user's screen first, then the
// handler found before, which says what was thrown.
[[noreturn]] void on_terminate() {
    give_back_terminal();
    if (held.previous_terminate != nullptr)
        held.previous_terminate();
    std::abort();
}

void install(int signal_number, void (*handler)(int), struct sigaction* previous, int flags = SA_RESTART) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(signal_number, &action, previous);
}

// A stop from outside: the user's terminal back while stopped, the
// program's terminal again once continued.
void on_stop(int) {
    const int saved_errno = errno;
    give_back_terminal();
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    install(SIGTSTP, on_stop, nullptr);
    if (held.holding && !held.in_raw) {
        take_terminal();
        request_redraw();
    }
    errno = saved_errno;
}

// Also after a stop that could not be caught (SIGSTOP), when the shell may
// have set its own modes meanwhile.
void on_continue(int) {
    const int saved_errno = errno;
    if (held.holding) {
        take_terminal();
        request_redraw();
    }
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    request_redraw();
    errno = saved_errno;
}

void install_handlers() {
    for (int i = 0; i < HANDLED_COUNT; ++i) {
        const int s = HANDLED_SIGNALS[i];
        void (*handler)(int) = on_end_signal;
        if (s == SIGTSTP)
            handler = on_stop;
        else if (s == SIGCONT)
            handler = on_continue;
        else if (s == SIGWINCH)
            handler = on_resize;
        install(s, handler, &held.previous[i]);
    }
    for (int i = 0; i < FATAL_COUNT; ++i)
        install(FATAL_SIGNALS[i], on_fatal_signal, &held.fatal_previous[i], 0);
    held.previous_terminate = std::set_terminate(on_terminate);
}

void remove_handlers() {
    for (int i = 0; i < HANDLED_COUNT; ++i)
        sigaction(HANDLED_SIGNALS[i], &held.previous[i], nullptr);
    // A handler put over ours meanwhile (the mapped view's for SIGBUS) stays:
    // it hands on to ours, which then only hands on in turn.
    for (int i = 0; i < FATAL_COUNT; ++i) {
        struct sigaction now {};
        if (sigaction(FATAL_SIGNALS[i], nullptr, &now) == 0 && now.sa_handler == on_fatal_signal)
            sigaction(FATAL_SIGNALS[i], &held.fatal_previous[i], nullptr);
    }
    if (std::get_terminate() == on_terminate)
        std::set_terminate(held.previous_terminate);
}

termios raw_modes(const termios& found, bool raw_output) {
    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    if (raw_output) {
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_cflag |= CS8;
    }
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void close_wake_pipe() {
    for (int& fd : held.wake_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

}  // namespace

TerminalGuard::TerminalGuard(const TerminalModes& modes) {
    if (held.holding || isatty(modes.input_fd) != 1 || tcgetattr(modes.input_fd, &held.saved) != 0)
        return;
    if (pipe2(held.wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    held.modes = modes;
    held.raw = raw_modes(held.saved, modes.raw_output);
    if (tcsetattr(modes.input_fd, TCSANOW, &held.raw) != 0) {
        close_wake_pipe();
        return;
    }
    held.end_requested = 0;
    held.redraw_requested = 0;
    held.holding = 1;
    install_handlers();
    take_terminal();
    ok_ = true;
}

TerminalGuard::~TerminalGuard() { restore(); }

int TerminalGuard::wake_fd() const { return ok_ ? held.wake_pipe[0] : -1; }

TerminalEvents TerminalGuard::take_events() {
    TerminalEvents events;
    if (!ok_)
        return events;
    char drain[64];
    while (read(held.wake_pipe[0], drain, sizeof drain) > 0) {
    }
    events.redraw = held.redraw_requested != 0;
    events.end = held.end_requested != 0;
    held.redraw_requested = 0;
    return events;
}

void TerminalGuard::restore() {
    if (!ok_)
        return;
    ok_ = false;
    held.holding = 0;
    give_back_terminal();
    remove_handlers();
    close_wake_pipe();
}

}  // namespace host
