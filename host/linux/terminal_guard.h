// Holds a terminal in raw mode for a program and gives it back as it was
// found, whatever ends the program: the destructor, a terminating signal, a
// fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, abort()), an exception nobody
// catches (std::terminate), or a stop from outside (Ctrl-Z sent as
// `kill -TSTP`), after which a continue takes the terminal again.
//
//     host::TerminalGuard guard({STDIN_FILENO, STDOUT_FILENO, ...});
//     if (!guard.ok()) ...            // no terminal, or raw mode refused
//     poll guard.wake_fd() with the input, then guard.take_events()
//
// One guard holds the terminal at a time; a second one is refused.
#pragma once

namespace host {

// What SIGTERM and SIGHUP do while the guard holds the terminal. SIGINT and
// SIGQUIT always restore the terminal and then end the program as the
// signal would have.
enum class EndSignals {
    // Restore the terminal, then end as the signal would have.
    RESTORE_AND_END,
    // Ask the program to end through its own shutdown: take_events() says
    // so and wake_fd() becomes readable. A repeat is ignored (the shutdown is
    // already under way); SIGKILL still ends it.
    REQUEST_END,
};

struct TerminalModes {
    int input_fd = 0;   // the terminal whose modes are set
    int output_fd = 1;  // where the enter and leave sequences go
    // Output processing off (the program places every byte itself) or kept
    // (a new line returns to the left margin).
    bool raw_output = false;
    const char* enter = "";  // written after raw mode is set
    const char* leave = "";  // written before the modes are put back
    EndSignals end_signals = EndSignals::RESTORE_AND_END;
};

// What happened since the last look, through signals.
struct TerminalEvents {
    bool redraw = false;  // resized, or continued after a stop: draw everything again
    bool end = false;     // SIGTERM or SIGHUP asked the program to end
};

class TerminalGuard {
  public:
    explicit TerminalGuard(const TerminalModes& modes);
    ~TerminalGuard();
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    // False when input_fd is no terminal, raw mode could not be set, or
    // another guard holds a terminal; nothing was changed then.
    bool ok() const { return ok_; }

    // Readable while events are waiting; -1 without a terminal.
    int wake_fd() const;

    // The events since the last call; empties wake_fd().
    TerminalEvents take_events();

    // Gives the terminal back now, before something that may wait; the
    // guard then holds nothing, and signals end the program plainly.
    void restore();

  private:
    bool ok_ = false;
};

}  // namespace host
