/*
 * Joins a machine to the terminal or redirected streams for a question-and-answer run. attach
 * installs the callbacks; after that, output passes through write_out and key requests through
 * fill_keys, which leaves the reading to input_. guard_ is set up before input_, because the
 * constructor's body asks it how Ctrl-C is to be treated.
 */
#include "host/linux/customizer_console.h"

#include "host/linux/write_all.h"

#include <unistd.h>

namespace host {

namespace {

// Keys without echo, one at a time; output keeps its processing so a new
// line returns to the left margin.
TerminalModes console_modes(int input_fd, int output_fd) {
    TerminalModes modes;
    modes.input_fd = input_fd;
    modes.output_fd = output_fd;
    return modes;
}

}  // namespace

CustomizerConsole::CustomizerConsole(int input_fd, int output_fd, int error_fd)
    : out_fd_(output_fd),
      err_fd_(error_fd),
      stdout_terminal_(isatty(output_fd) == 1),
      stderr_terminal_(isatty(error_fd) == 1),
      guard_(console_modes(input_fd, output_fd)),
      input_(input_fd, false) {
    // An interrupt ends the input only when the guard reports success.
    input_.set_interrupt_ends_input(guard_.ok());
}

CustomizerConsole::~CustomizerConsole() {
    // This body runs before the members are destroyed, so held-back text is written while guard_
    // still exists.
    std::string rest;
    out_text_.finish(rest);
    if (!rest.empty())
        write_all(out_fd_, rest.data(), rest.size());
    rest.clear();
    err_text_.finish(rest);
    if (!rest.empty())
        write_all(err_fd_, rest.data(), rest.size());
}

void CustomizerConsole::attach(pc::PcModel& machine) {
    // The callbacks capture this, so the console must stay alive and in place while the machine
    // can call them.
    machine.set_standard_output([this](const std::uint8_t* bytes, std::size_t count) {
        return write_out(out_fd_, stdout_terminal_, out_text_, bytes, count);
    });
    machine.set_standard_error([this](const std::uint8_t* bytes, std::size_t count) {
        return write_out(err_fd_, stderr_terminal_, err_text_, bytes, count);
    });
    machine.set_key_source([this](pc::PcModel& m, bool wait) { return fill_keys(m, wait); });
}

bool CustomizerConsole::write_out(int fd, bool translate, TerminalText& text, const std::uint8_t* bytes,
                                  std::size_t count) {
    if (!translate)
        return write_all(fd, bytes, count);
    std::string shown;
    text.translate(bytes, count, shown);
    return write_all(fd, shown.data(), shown.size());
}

// Each call that finds the input over pushes one more N, so a later question gets its answer too.
// The result is true even then.
bool CustomizerConsole::fill_keys(pc::PcModel& machine, bool wait) {
    // Once the input has ended, the answer to every question is N.
    if (!input_.fill(machine, wait, *this))
        machine.push_key(WORD_N);
    return true;
}

}  // namespace host
