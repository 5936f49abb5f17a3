/*
 * Takes over the user's terminal for full-screen use, connects it to the modelled PC, and gives it
 * back at the end or on a fatal signal. The machine calls back for two things: to show a frame,
 * and to fetch keys, which go from standard input through the decoder into a backlog and then into
 * the machine as it accepts them. What the signal handlers need lives in one object shared by the
 * whole process, since a handler gets no pointer of its own. A size change reaches the input loop
 * as a byte in a pipe, so one poll waits for both keys and resizes.
 */
#include "host/terminal.h"

#include "host/adapter_choice.h"
#include "host/clock.h"
#include "host/write_all.h"
#include "pc/bios_data.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

// Alternate screen with the wheel sent as Up and Down (alternate scroll,
// 1007, which leaves mouse selection to the terminal), autowrap off, cursor
// hidden until a frame places it.
constexpr char ENTER_SEQUENCE[] = "\x1b[?1049h\x1b[?1007h\x1b[?7l\x1b[?25l";
// Default colours, cursor shown in the terminal's own shape, the whole
// screen scrolling, autowrap on, and the user's screen back.
constexpr char LEAVE_SEQUENCE[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[r\x1b[?7h\x1b[?1007l\x1b[?1049l";
// The Linux console has no alternate screen: it is left blank in its own
// colours with the cursor at the top left, its own cursor shape back.
constexpr char ENTER_SEQUENCE_LINUX[] = "\x1b[?7l\x1b[?25l";
constexpr char LEAVE_SEQUENCE_LINUX[] = "\x1b[0m\x1b[?25h\x1b[?0c\x1b[r\x1b[?7h\x1b[H\x1b[2J";

constexpr int RESTORING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int RESTORING_SIGNAL_COUNT = sizeof RESTORING_SIGNALS / sizeof RESTORING_SIGNALS[0];

// What the signal handlers need; only one Terminal is open at a time.
struct SavedTerminal {
    volatile sig_atomic_t active = 0;
    bool alternate_screen = true;
    termios attributes{};
    int resize_pipe[2] = {-1, -1};
    struct sigaction previous[RESTORING_SIGNAL_COUNT] = {};
    struct sigaction previous_winch = {};
};
SavedTerminal saved;

// Async-signal-safe: write(2) and tcsetattr(3) only.
void restore_terminal() {
    if (!saved.active)
        return;
    // Cleared before the work, so a second call, from the destructor or from another signal, does
    // nothing.
    saved.active = 0;
    if (saved.alternate_screen)
        write_all(STDOUT_FILENO, LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
    else
        write_all(STDOUT_FILENO, LEAVE_SEQUENCE_LINUX, sizeof LEAVE_SEQUENCE_LINUX - 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved.attributes);
}

// The signal is blocked while its own handler runs, so the one raised here takes effect on return,
// under the default action.
void on_fatal_signal(int signal_number) {
    restore_terminal();
    // End the way the signal would have ended the program.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void on_resize(int) {
    // The handler can run between a system call and the test of its errno, so the value is put
    // back.
    const int saved_errno = errno;
    const char byte = 1;
    // The pipe does not block: when it is full the byte is lost, which does no harm because the
    // unread ones already announce a resize.
    if (saved.resize_pipe[1] >= 0)
        (void)!write(saved.resize_pipe[1], &byte, 1);
    errno = saved_errno;
}

TerminalSize query_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
        return TerminalSize{};
    return TerminalSize{ws.ws_row, ws.ws_col};
}

bool enter_raw_mode() {
    if (tcgetattr(STDIN_FILENO, &saved.attributes) != 0)
        return false;
    // Works on a copy, so the user's settings stay in `saved` for the way back.
    termios raw = saved.attributes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    // Without ISIG, Ctrl+C arrives as a byte for the decoder instead of raising SIGINT; without
    // ICANON, bytes arrive before Enter is pressed.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void install_handlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_fatal_signal;
    for (int i = 0; i < RESTORING_SIGNAL_COUNT; ++i)
        sigaction(RESTORING_SIGNALS[i], &action, &saved.previous[i]);
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = on_resize;
    // Interrupted reads and writes carry on, but poll still returns EINTR, which read_input()
    // accepts.
    winch.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &winch, &saved.previous_winch);
}

void remove_handlers() {
    for (int i = 0; i < RESTORING_SIGNAL_COUNT; ++i)
        sigaction(RESTORING_SIGNALS[i], &saved.previous[i], nullptr);
    sigaction(SIGWINCH, &saved.previous_winch, nullptr);
}

// A negative time means no limit: -1 and 200 give 200, and two negatives stay negative, which lets
// poll wait without end.
int earliest(int a, int b) {
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a < b ? a : b;
}

}  // namespace

bool stdio_is_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

std::string not_a_terminal_message(const char* program) {
    std::string text = program;
    text +=
        ": this full-screen viewer needs a terminal; run it with standard input and standard output "
        "connected to a terminal, not redirected to a file or a pipe.\n";
    return text;
}

void refuse_without_terminal(const char* program) {
    const std::string text = not_a_terminal_message(program);
    write_all(STDERR_FILENO, text.data(), text.size());
}

// On false nothing has changed, so the caller can offer the same word again later.
bool push_bios_key(pc::PcModel& machine, std::uint16_t word) {
    if (!machine.push_key(word))
        return false;
    const std::uint8_t low = word & 0xFF;
    // The high byte is the scan code of Insert. 0x5200 and 0x52E0 flip the insert state, while
    // 0x5230, a typed 0 from the same key, does not.
    if ((word >> 8) == 0x52 && (low == 0x00 || low == 0xE0)) {
        const std::uint8_t flags = machine.bios_byte(pc::BDA_KEYBOARD_FLAGS);
        machine.set_bios_byte(pc::BDA_KEYBOARD_FLAGS, flags ^ pc::KEYBOARD_FLAG_INSERT);
    }
    return true;
}

Terminal::Terminal() : Terminal(terminal_traits_from_environment()) {}

// Each early return leaves ok_ false, and then neither present() nor the destructor touches the
// terminal. A second Terminal is refused while one is active, as both would share `saved`.
Terminal::Terminal(TerminalTraits traits) : painter_(traits), decoder_(true) {
    if (!stdio_is_terminal() || saved.active)
        return;
    if (pipe2(saved.resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    if (!enter_raw_mode()) {
        close(saved.resize_pipe[0]);
        close(saved.resize_pipe[1]);
        saved.resize_pipe[0] = saved.resize_pipe[1] = -1;
        return;
    }
    // Set once the user's settings are stored and before the handlers go in, because
    // restore_terminal() writes those settings back.
    saved.active = 1;
    saved.alternate_screen = traits.alternate_screen;
    install_handlers();
    if (traits.alternate_screen)
        write_all(STDOUT_FILENO, ENTER_SEQUENCE, sizeof ENTER_SEQUENCE - 1);
    else
        write_all(STDOUT_FILENO, ENTER_SEQUENCE_LINUX, sizeof ENTER_SEQUENCE_LINUX - 1);
    size_ = query_size();
    ok_ = true;
}

Terminal::~Terminal() {
    if (!ok_)
        return;
    printer_.finish();
    restore_terminal();
    // The handlers go before the pipe is closed; otherwise a late resize could write to a closed
    // descriptor.
    remove_handlers();
    close(saved.resize_pipe[0]);
    close(saved.resize_pipe[1]);
    saved.resize_pipe[0] = saved.resize_pipe[1] = -1;
}

pc::MachineConfig Terminal::machine_config() const { return choose_machine_config(size_); }

void Terminal::attach(pc::PcModel& machine) {
    // Grey cursor keys carry E0h only where the model has an enhanced keyboard.
    decoder_ = KeyDecoder(machine.config().keyboard == pc::KeyboardType::ENHANCED);
    // Both callbacks hold `this`, so the Terminal must stay in place for as long as the machine
    // may call them.
    machine.set_presenter([this](pc::PcModel& m) { present(m); });
    machine.set_key_source([this](pc::PcModel& m, bool wait) { return fill_keys(m, wait); });
    printer_.attach(machine);
}

void Terminal::present(pc::PcModel& machine) {
    if (!ok_)
        return;
    std::string out;
    painter_.paint(capture_screen(machine), size_, out);
    write_all(STDOUT_FILENO, out.data(), out.size());
}

void Terminal::follow_resize(pc::PcModel& machine) {
    char drain[64];
    // The pipe is emptied before the size is read: several signals cost one redraw, and a change
    // after the reading leaves a new byte for the next poll.
    while (read(saved.resize_pipe[0], drain, sizeof drain) > 0) {
    }
    size_ = query_size();
    painter_.invalidate();
    present(machine);
}

// A key leaves the backlog only once the machine has taken it, so a refusal loses nothing and
// keeps the order.
void Terminal::push_backlog(pc::PcModel& machine) {
    while (!backlog_.empty() && push_bios_key(machine, backlog_.front()))
        backlog_.pop_front();
}

void Terminal::read_input(pc::PcModel& machine, int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {saved.resize_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    // EINTR is no failure: `ready` stays negative and the descriptors are skipped, but held keys
    // are still collected below.
    if (ready < 0 && errno != EINTR) {
        input_ended_ = true;
        return;
    }
    if (ready > 0 && (fds[1].revents & POLLIN))
        follow_resize(machine);
    const std::uint64_t now = monotonic_ms();
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        std::uint8_t buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            decoder_.feed(std::span(buffer, static_cast<std::size_t>(n)), now);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            input_ended_ = true;
        }
    }
    std::vector<std::uint16_t> keys;
    // After the end of input no byte can complete a sequence, so the time is moved past the
    // timeout and a held ESC comes out now.
    decoder_.take_keys(input_ended_ ? now + ESC_TIMEOUT_MS : now, keys);
    backlog_.insert(backlog_.end(), keys.begin(), keys.end());
}

// Returns false only to a waiting caller, when input has ended and no key is left to hand over.
bool Terminal::fill_keys(pc::PcModel& machine, bool wait) {
    if (!input_ended_)
        read_input(machine, 0);
    push_backlog(machine);
    while (wait && machine.keys_waiting() == 0) {
        if (input_ended_ && backlog_.empty())
            return false;
        const std::uint64_t now = monotonic_ms();
        // Sleeps until a held ESC falls due or the time the printer gives, whichever is sooner; a
        // key or a resize ends the sleep early.
        const int timeout = earliest(decoder_.timeout_ms(now), printer_.close_idle_job(now));
        read_input(machine, timeout);
        push_backlog(machine);
    }
    return true;
}

}  // namespace host
