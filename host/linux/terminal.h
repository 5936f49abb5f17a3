// The viewer's terminal: full-screen drawing of the model's text screen and
// the keyboard, for programs/ only.
//
//     if (!host::stdio_is_terminal()) { host::refuse_without_terminal("tintary"); return 1; }
//     host::Terminal terminal;                       // raw mode, alternate screen
//     host::LinuxPc machine(terminal.machine_config()); // adapter from the size
//     host::set_command_line(machine, argc, argv);
//     terminal.attach(machine);                      // screen, keys, printer
//     ... run the viewer ...
//     // the terminal is restored when `terminal` goes out of scope
//
// Declare the Terminal before the Machine so that it outlives the Machine's
// use of its hooks.
#pragma once

#include "host/linux/key_input.h"
#include "host/linux/printer.h"
#include "host/terminal/screen_painter.h"
#include "host/terminal/terminal_traits.h"
#include "host/linux/terminal_guard.h"
#include "pc/model/pc_model.h"

#include <cstdint>
#include <string>

namespace host {

// True when standard input and standard output are both terminals, as the
// full-screen viewer needs.
bool stdio_is_terminal();
// True when standard output is a terminal.
bool output_is_terminal();

// What the full-screen viewer lacks when it cannot have its terminal.
enum class MissingTerminal {
    REDIRECTED,               // standard input or output is no terminal
    INPUT_CLOSED,             // there is no standard input
    NO_CONTROLLING_TERMINAL,  // keys could not come from /dev/tty
};

// Writes to standard error why `program` does not start without a terminal.
void refuse_without_terminal(const char* program, MissingTerminal missing = MissingTerminal::REDIRECTED);

// The text of that refusal, for tests and callers with their own output.
std::string not_a_terminal_message(const char* program,
                                   MissingTerminal missing = MissingTerminal::REDIRECTED);

// Owns the terminal while the viewer runs: raw input and the alternate
// screen with autowrap off, held by a TerminalGuard. SIGTERM and SIGHUP end
// the input, so the viewer ends through its own shutdown (the settings are
// saved); SIGINT and SIGQUIT put the terminal back and end the program; a
// stop from outside gives the user's screen back until the viewer is
// continued, and then draws everything again. The destructor restores the
// terminal as it was found (the user's screen comes back) before it waits
// for anything.
class Terminal : private KeyWaitHooks {
  public:
    // The terminal's traits come from TERM and NO_COLOR.
    Terminal();
    explicit Terminal(TerminalTraits traits);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // False when standard input or output is no terminal or raw mode could
    // not be set; nothing was changed then.
    bool ok() const { return guard_.ok(); }

    // The terminal's size now.
    TerminalSize size() const { return size_; }

    // The PC to build for this terminal: the adapter and start-up rows that
    // fit its size (see choose_machine_config).
    pc::MachineConfig machine_config() const;

    // Gives the user's screen back now (the destructor then has nothing to
    // restore), so that what is written after it stays readable.
    void restore() { guard_.restore(); }

    // Installs the presenter (draws the screen before each wait for a key),
    // the key source (terminal input decoded into BIOS key words) and the
    // printer (handle 4) on `machine`.
    void attach(pc::PcModel& machine);

  private:
    void present(pc::PcModel& machine);
    bool wait_for_printer(pc::PcModel& machine, int printer_fd);
    int wake_fd() override { return guard_.wake_fd(); }
    void on_wake(pc::PcModel& machine) override;
    void on_held_input(pc::PcModel& machine) override;
    int due_ms(std::uint64_t now_ms) override { return printer_.close_idle_job(now_ms); }
    // The model's screen follows the terminal's size; keys wait while it is
    // too small to draw in.
    void take_new_size(pc::PcModel& machine);
    void follow_size(pc::PcModel& machine);
    bool drawable() const;

    TerminalGuard guard_;
    TerminalSize size_;
    ScreenPainter painter_;
    KeyInput input_;
    Printer printer_;
};

}  // namespace host
