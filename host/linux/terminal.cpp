#include "host/linux/terminal.h"

#include "host/terminal/adapter_choice.h"
#include "host/linux/clock.h"
#include "host/linux/write_all.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <ctime>
#include <unistd.h>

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

TerminalModes viewer_modes(const TerminalTraits& traits) {
    TerminalModes modes;
    modes.input_fd = -1;  // the guard takes nothing
    if (!stdio_is_terminal())
        return modes;
    modes.input_fd = STDIN_FILENO;
    modes.output_fd = STDOUT_FILENO;
    modes.raw_output = true;
    modes.enter = traits.alternate_screen ? ENTER_SEQUENCE : ENTER_SEQUENCE_LINUX;
    modes.leave = traits.alternate_screen ? LEAVE_SEQUENCE : LEAVE_SEQUENCE_LINUX;
    modes.end_signals = EndSignals::REQUEST_END;
    return modes;
}

TerminalSize query_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
        return TerminalSize{};
    return TerminalSize{ws.ws_row, ws.ws_col};
}

}  // namespace

bool stdio_is_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

std::string not_a_terminal_message(const char* program, MissingTerminal missing) {
    std::string text = program;
    switch (missing) {
        case MissingTerminal::INPUT_CLOSED:
            text +=
                ": this full-screen viewer needs a terminal, and its standard input is closed; run it with "
                "standard input open (the terminal, a file or a pipe).\n";
            break;
        case MissingTerminal::NO_CONTROLLING_TERMINAL:
            text +=
                ": this full-screen viewer needs a terminal for its keys, and it has no controlling terminal "
                "(/dev/tty could not be opened: started by setsid, a service or cron?); run it from a "
                "terminal.\n";
            break;
        case MissingTerminal::REDIRECTED:
            text +=
                ": this full-screen viewer needs a terminal; run it with standard input and standard output "
                "connected to a terminal, not redirected to a file or a pipe.\n";
            break;
    }
    return text;
}

void refuse_without_terminal(const char* program, MissingTerminal missing) {
    const std::string text = not_a_terminal_message(program, missing);
    write_all(STDERR_FILENO, text.data(), text.size());
}

Terminal::Terminal() : Terminal(terminal_traits_from_environment()) {}

Terminal::Terminal(TerminalTraits traits)
    : guard_(viewer_modes(traits)), painter_(traits), input_(STDIN_FILENO, true) {
    // Ctrl-Z suspends the viewer, as it suspends a program in cooked mode.
    input_.set_suspend_key(true);
    if (guard_.ok())
        size_ = query_size();
}

Terminal::~Terminal() {
    // The user's screen first: handing a print job to the spooler may wait.
    guard_.restore();
    printer_.finish();
}

pc::MachineConfig Terminal::machine_config() const { return choose_machine_config(size_); }

void Terminal::attach(pc::PcModel& machine) {
    // Grey cursor keys carry E0h only where the model has an enhanced keyboard.
    input_.set_enhanced_keyboard(machine.config().keyboard == pc::KeyboardType::ENHANCED);
    machine.set_presenter([this](pc::PcModel& m) { present(m); });
    // A look without waiting tells of the end of the input too, so that the
    // viewer stops reading on in arriving input when its terminal has gone
    // or a signal ends it.
    machine.set_key_source([this](pc::PcModel& m, bool wait) {
        return input_.fill(m, wait, *this) && (wait || m.keys_waiting() != 0 || !input_.exhausted());
    });
    machine.set_clock(monotonic_ms);
    // Keys typed meanwhile are read at the next look at the terminal.
    machine.set_key_waiter([](pc::PcModel&, std::uint32_t milliseconds) {
        timespec pause{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
    });
    input_.hold_keys(!drawable());
    printer_.attach(machine);
    printer_.set_room_waiter([this, &machine](int fd) { return wait_for_printer(machine, fd); });
}

// A printer that takes no more holds the print, not the keyboard: keys are
// read meanwhile (a resize is followed), Escape or Ctrl-C gives the wait up
// so the print stops, and so does an end asked for by SIGTERM or SIGHUP.
bool Terminal::wait_for_printer(pc::PcModel& machine, int printer_fd) {
    for (;;) {
        const int wake = guard_.wake_fd();
        pollfd fds[3] = {{printer_fd, POLLOUT, 0}, {STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
        const int ready = poll(fds, wake >= 0 ? 3 : 2, static_cast<int>(ESC_TIMEOUT_MS));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && fds[0].revents != 0)
            return true;  // room, or a fault the write will tell of
        input_.fill(machine, false, *this);
        if (input_.ended() || input_.take_stop_key())
            return false;
    }
}

void Terminal::present(pc::PcModel& machine) {
    if (!guard_.ok())
        return;
    std::string out;
    painter_.paint(capture_screen(machine), size_, out);
    write_all(STDOUT_FILENO, out.data(), out.size());
}

// A resize, or a continue after a stop, draws the whole screen afresh; an
// end asked for by a signal ends the input, so the viewer shuts down as it
// does when its terminal's input ends.
void Terminal::on_wake(pc::PcModel& machine) {
    const TerminalEvents events = guard_.take_events();
    if (events.end) {
        input_.end();
        machine.drop_held_keys(0);
        return;
    }
    if (events.redraw)
        take_new_size(machine);
}

// A key typed at the small-terminal notice looks at the size again: a
// resize whose signal never came (the terminal was resized before the
// program could be told, or told no one) is followed all the same.
void Terminal::on_held_input(pc::PcModel& machine) {
    const TerminalSize now = query_size();
    if (now.rows != size_.rows || now.columns != size_.columns)
        take_new_size(machine);
}

void Terminal::take_new_size(pc::PcModel& machine) {
    size_ = query_size();
    follow_size(machine);
    painter_.invalidate();
    present(machine);
}

void Terminal::follow_size(pc::PcModel& machine) {
    input_.hold_keys(!drawable());
    if (!drawable())
        return;
    // The screen takes the new size at once; a program waiting for a key is
    // told, so that it lays its screen out again.
    const int rows = machine.screen_rows(), columns = machine.screen_columns();
    machine.resize_display(size_.columns, size_.rows);
    const bool changed = rows != machine.screen_rows() || columns != machine.screen_columns();
    if (changed && machine.keys_waiting() == 0)
        machine.push_key(pc::WORD_SCREEN_CHANGED);
}

bool Terminal::drawable() const {
    return size_.rows >= MIN_TERMINAL_ROWS && size_.columns >= MIN_TERMINAL_COLUMNS;
}

}  // namespace host
