// tintary: the viewer in a Linux terminal. The terminal stands in for the
// PC's screen and keyboard; the viewer itself runs on the model of the PC.
#include "console/command_line.h"
#include "host/linux/command_line.h"
#include "host/linux/file_size_limit.h"
#include "host/linux/input_source.h"
#include "host/linux/installed_manual.h"
#include "host/linux/linux_pc.h"
#include "host/linux/path_kind.h"
#include "host/linux/pager_options.h"
#include "host/linux/pass_through.h"
#include "host/linux/terminal.h"
#include "host/linux/text_encoding.h"
#include "host/linux/usage.h"
#include "host/terminal/shown_character.h"
#include "viewer/commands/keystroke_parser.h"
#include "viewer/main/start_up.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// `tintary a.txt b.txt`, as a user of other viewers types it: the words
// after the file name make no valid keystroke parameter, and one of them
// names an existing file. (An invalid parameter that names no file is
// reported by the viewer itself, on its message line.) The words are read
// from the command tail as the viewer reads them, so the parameter starts at
// the tail's second word: `tintary '' notes.txt` names one file.
bool names_several_files(const std::vector<const char*>& arguments) {
    pc::PcModel tail_reader;
    host::set_command_line(tail_reader, static_cast<int>(arguments.size()), arguments.data(),
                           host::LaterArguments::Keystrokes);
    const console::TextSpan parameter = console::rest_of_tail(tail_reader, 1, tail_reader.psp_segment());
    if (parameter.length == 0)
        return false;
    bool names_a_file = false;
    for (uint16_t i = 0; i < tail_reader.argument_count(); ++i) {
        const pc::ArgumentSpan argument = tail_reader.argument(i);
        const bool in_parameter = argument.offset + argument.length > parameter.offset;
        names_a_file = names_a_file || (in_parameter && host::path_exists(arguments[i + 1u]));
    }
    const bool readable =
        console::form_of_arguments_from(tail_reader, parameter.offset) == pc::ArgumentForm::AS_GIVEN;
    return names_a_file && !(readable && viewer::parse_keystrokes(parameter.text, parameter.length).valid);
}

constexpr char STANDARD_INPUT_NAME[] = "(STDIN)";

// Standard input is shown when no file is named, or when the name is "-";
// then it takes that place on the command line under its own name. A file
// named with a pipe on standard input leaves the pipe unread.
bool names_standard_input(std::vector<const char*>& arguments) {
    if (arguments.size() > 1 && std::strcmp(arguments[1], "-") != 0)
        return false;
    if (arguments.size() > 1)
        arguments[1] = STANDARD_INPUT_NAME;
    else
        arguments.push_back(STANDARD_INPUT_NAME);
    return true;
}

// The encoding given, or that of a regular file named on the command line,
// read before the viewer starts so that the keystrokes match it. Input that
// arrives, and the default file, are judged by the viewer once open.
void choose_text_encoding(host::LinuxPc& machine, const std::vector<const char*>& arguments,
                          host::TextEncoding encoding) {
    if (encoding != host::TextEncoding::CHOSEN_BY_FILE) {
        machine.choose_utf8_text(encoding == host::TextEncoding::UTF8);
        return;
    }
    if (arguments.size() < 2 || std::strcmp(arguments[1], STANDARD_INPUT_NAME) == 0)
        return;
    const std::string path = machine.files().resolve_name(arguments[1]);
    if (host::names_regular_file(path) && !host::names_compressed_file(path))
        machine.choose_utf8_text(host::regular_file_looks_utf8(path));
}

// The line standard error gets when start-up could not go on: the file
// and the system's reason, else the message as the screen showed it.
std::string start_failure_line(const pc::PcModel& machine) {
    std::string line = "tintary: ";
    if (!machine.start_failure_reason().empty())
        return line + host::terminal_safe_text(machine.start_failure_file()) + ": " +
               machine.start_failure_reason() + "\n";
    std::string message = machine.start_failure_message();
    message.erase(0, message.find_first_not_of(' '));
    const std::size_t hint = message.find("  Hit any key");
    if (hint != std::string::npos)
        message.resize(hint);
    return line + message + "\n";
}

// The options before the file name, in any order. False, with the reason
// on standard error, for one the viewer does not take.
bool take_options(std::vector<const char*>& arguments, host::PagerOptions& options,
                  host::TextEncoding& encoding, host::EscapesChoice& escapes) {
    for (;;) {
        const std::size_t before = arguments.size();
        const host::OptionTaken taken = host::take_pager_option(arguments, options);
        if (taken == host::OptionTaken::BAD) {
            std::fprintf(stderr, "tintary: %s: a place to start is +NUMBER, +G or +/TEXT\n",
                         host::terminal_safe_text(arguments[1]).c_str());
            return false;
        }
        if (taken == host::OptionTaken::TAKEN)
            continue;
        if (!host::take_encoding_option(arguments, encoding)) {
            std::fprintf(stderr, "tintary: --encoding takes utf8 or cp437, before the file name\n");
            return false;
        }
        if (!host::take_escapes_option(arguments, escapes)) {
            std::fprintf(stderr, "tintary: --escapes takes on or off, before the file name\n");
            return false;
        }
        if (arguments.size() == before)
            return true;
    }
}

bool names_a_file(const std::vector<const char*>& arguments) {
    return arguments.size() > 1 && std::strcmp(arguments[1], "-") != 0;
}

// Standard output is no terminal (`tintary f | grep x`, a pager's output
// redirected): the input goes there as it is, as other pagers do.
int copy_to_output(const std::vector<const char*>& arguments, const host::PagerOptions& options) {
    if (names_a_file(arguments))
        return host::copy_file_to_output(arguments[1], !options.raw);
    if (!host::stdin_is_terminal())
        return host::copy_input_to_output(0);
    std::fprintf(stderr, "tintary: standard output is not a terminal: name a file, or pipe the text in\n");
    return 1;
}

// -F: a text that fits on the first screen is printed on the terminal
// below the prompt, and the viewer ends. What was read of a pipe to learn
// that is kept for the viewer in first; piped_input is -1 when the file
// named is shown.
bool printed_as_one_screen(const std::vector<const char*>& arguments, int piped_input, bool decompress,
                           std::string& first) {
    const host::OutputSize size = host::output_size();
    if (size.rows == 0)
        return false;
    host::FirstScreen screen = piped_input >= 0
                                   ? host::read_first_screen(piped_input, size.rows, size.columns)
                                   : host::read_first_screen_of_file(arguments.size() > 1 ? arguments[1] : "",
                                                                     size.rows, size.columns, decompress);
    if (screen.fits)
        return host::print_on_terminal(screen.bytes);
    first = std::move(screen.bytes);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    host::let_writes_fail_at_file_size_limit();
    if (auto answered = host::answer_help_or_version(host::Program::VIEWER, argc, argv))
        return *answered;
    std::vector<const char*> arguments(argv, argv + argc);
    host::TextEncoding encoding = host::TextEncoding::CHOSEN_BY_FILE;
    host::EscapesChoice escapes = host::EscapesChoice::CHOSEN_BY_FILE;
    host::PagerOptions options;
    if (!take_options(arguments, options, encoding, escapes))
        return 1;
    if (names_several_files(arguments)) {
        std::fprintf(stderr, "%s\n", host::several_files_note().c_str());
        return 1;
    }
    if (!host::output_is_terminal())
        return copy_to_output(arguments, options);
    // The installed viewer without a file name, where the current folder
    // holds no manual of its own, shows the installed one.
    const std::string manual =
        arguments.size() < 2 && host::stdin_is_terminal() ? host::installed_manual() : "";
    if (!manual.empty())
        arguments.push_back(manual.c_str());
    // Input from a pipe is the file to show; keys come from the terminal.
    const int piped_input = host::move_input_off_terminal();
    if (piped_input == host::NO_STANDARD_INPUT || piped_input == host::NO_TERMINAL_FOR_KEYS) {
        host::refuse_without_terminal("tintary", piped_input == host::NO_STANDARD_INPUT
                                                     ? host::MissingTerminal::INPUT_CLOSED
                                                     : host::MissingTerminal::NO_CONTROLLING_TERMINAL);
        return 1;
    }
    if (!host::stdio_is_terminal()) {
        host::refuse_without_terminal("tintary");
        return 1;
    }
    const bool shows_input = piped_input >= 0 && names_standard_input(arguments);
    if (shows_input && host::descriptor_is_folder(piped_input)) {
        std::fprintf(stderr, "tintary: standard input is a folder, not a file to show.\n");
        return 1;
    }
    std::string first;
    if (options.quit_if_one_screen &&
        printed_as_one_screen(arguments, shows_input ? piped_input : -1, !options.raw, first))
        return 0;
    std::unique_ptr<host::InputSpool> spool;
    if (shows_input) {
        spool = host::InputSpool::open(piped_input);
        if (!spool || !spool->keep_read_already(first)) {
            std::fprintf(stderr, "tintary: standard input can not be kept: no temporary file in $TMPDIR\n");
            return 1;
        }
    } else if (piped_input >= 0) {
        host::leave_input_unread(piped_input);
    }
    // The terminal outlives the machine's use of its hooks, and is put
    // back as it was when it goes out of scope.
    host::Terminal terminal;
    if (!terminal.ok()) {
        host::refuse_without_terminal("tintary");
        return 1;
    }
    host::LinuxPc machine(terminal.machine_config());
    machine.files().spool_fifos(true);
    machine.files().decompress(!options.raw);
    if (spool)
        machine.files().serve_input(STANDARD_INPUT_NAME, std::move(spool));
    choose_text_encoding(machine, arguments, encoding);
    // Input from a pipe is mostly a program's output, coloured for a pager.
    if (escapes != host::EscapesChoice::CHOSEN_BY_FILE)
        machine.choose_escapes_shown(escapes == host::EscapesChoice::ON);
    else if (std::strcmp(arguments.size() > 1 ? arguments[1] : "", STANDARD_INPUT_NAME) == 0)
        machine.choose_escapes_shown(true);
    // After the file name come keys to type, which the shell passes as UTF-8:
    // into a UTF-8 text they go as they are, else as code page 437; so does
    // the text of +/TEXT.
    host::set_command_line(
        machine, static_cast<int>(arguments.size()), arguments.data(),
        machine.utf8_text() ? host::LaterArguments::Utf8Keystrokes : host::LaterArguments::Keystrokes);
    machine.set_start_place(
        options.start, options.start_line,
        machine.utf8_text() ? options.start_text : host::utf8_to_cp437(options.start_text));
    terminal.attach(machine);
    viewer::run_viewer(machine);
    if (machine.start_failed()) {
        // Said once the user's screen is back, where it stays readable.
        terminal.restore();
        const std::string line = start_failure_line(machine);
        std::fputs(line.c_str(), stderr);
        return 1;
    }
    return machine.exited() ? machine.exit_code() : 0;
}
