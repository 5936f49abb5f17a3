// The customizer's console: standard output and the keys of its questions.
//
//     host::CustomizerConsole console;        // keys without echo
//     host::LinuxPc machine;
//     console.attach(machine);
//     host::set_command_line(machine, argc, argv);
//     ... run the customizer; the terminal is restored when `console` goes ...
//
// Standard output redirected to a file or a pipe receives exactly the
// program's bytes (code page 437, CR LF), as on DOS. On a terminal the same
// text is shown readably: CP437 glyphs as UTF-8, CR LF as a new line, the bell
// that starts a message rung, and no other control byte reaches the terminal
// (a file name or an echoed customization line with an escape, backspace or
// bell byte in it cannot drive the terminal).
//
// Keys come from the terminal in raw mode (no echo), held by a
// TerminalGuard, which gives the terminal back on every signal that ends or
// stops the program. There Ctrl-C is the terminal's interrupt: it ends the
// input, so the question is answered N and the run ends with exit code 1,
// writing nothing. When standard input is no terminal, keys are the bytes of
// standard input, so `printf Y | tintkit ...` answers Y (and a 03h byte is
// Ctrl-C as a key). At the end of standard input every further key read is N.
#pragma once

#include "host/linux/key_input.h"
#include "host/linux/terminal_guard.h"
#include "host/terminal/terminal_text.h"
#include "pc/key_table.h"
#include "pc/model/pc_model.h"

#include <cstddef>
#include <cstdint>

namespace host {

// The key word of N, delivered forever once the input ends.
constexpr std::uint16_t WORD_N = pc::character_word('N');

class CustomizerConsole : private KeyWaitHooks {
  public:
    // Looks at standard input and output (or the descriptors given, for
    // tests); puts a terminal on the input into raw mode.
    CustomizerConsole() : CustomizerConsole(0, 1, 2) {}
    CustomizerConsole(int input_fd, int output_fd, int error_fd);
    // Restores the terminal and writes anything held back.
    ~CustomizerConsole();
    CustomizerConsole(const CustomizerConsole&) = delete;
    CustomizerConsole& operator=(const CustomizerConsole&) = delete;

    // Installs the standard output and error sinks and the key source.
    void attach(pc::PcModel& machine);

  private:
    bool write_out(int fd, bool translate, TerminalText& text, const std::uint8_t* bytes, std::size_t count);
    bool fill_keys(pc::PcModel& machine, bool wait);

    int out_fd_, err_fd_;
    bool stdout_terminal_ = false;
    bool stderr_terminal_ = false;
    TerminalGuard guard_;
    TerminalText out_text_, err_text_;
    KeyInput input_;
};

}  // namespace host
