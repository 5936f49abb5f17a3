#include "customizer/flow.h"

#include <array>
#include <string>

#include "console/command_line.h"
#include "console/keyboard.h"
#include "console/text.h"
#include "customizer/console_output.h"
#include "customizer/customization_state.h"
#include "customizer/messages.h"
#include "pc/host_services.h"
#include "customizer/new_viewer.h"
#include "customizer/setting_lines.h"
#include "customizer/value_parsers.h"

namespace customizer {

namespace {

// The three command-line arguments, in order, with the label of each line.
struct Argument {
    const char* label;
    bool opened_here;  // the new viewer is only opened by the last step
};
constexpr std::array<Argument, 3> ARGUMENTS = {{
    {CUSTOMIZATION_FILE_LABEL, true},
    {SKELETON_LABEL, true},
    {NEW_VIEWER_LABEL, false},
}};

// A file name as given (it is opened through the case-folding DOS names, so
// a Linux name keeps its own case) and as shown, in upper case.
struct FileName {
    std::string given;
    std::string shown;
};

struct Run {
    pc::Machine& machine;
    std::array<FileName, 3> names{};
    std::uint16_t customization_file = 0;
    std::uint16_t skeleton = 0;
};

enum class Answer { YES, NO };

// Keys are read without echo; extended keys and every other character are
// ignored. Ctrl-C ends the wait like Y: only N stops the run.
Answer read_answer(pc::Machine& machine) {
    for (;;) {
        const console::KeyCode key = console::read_key(machine);
        if (key >= console::FIRST_EXTENDED_KEY)
            continue;
        if (key == console::KEY_CTRL_C)
            return Answer::YES;
        const std::uint8_t letter = upper_case_char(static_cast<std::uint8_t>(key));
        if (letter == 'Y')
            return Answer::YES;
        if (letter == 'N')
            return Answer::NO;
    }
}

std::uint8_t finish(Run& run, std::uint8_t exit_code) {
    if (run.customization_file != 0)
        run.machine.dos_close(run.customization_file);
    if (run.skeleton != 0)
        run.machine.dos_close(run.skeleton);
    run.machine.dos_exit(exit_code);
    return exit_code;
}

// Takes, shows and (for the two input files) opens each argument in turn;
// false when the run has ended with the usage or open message.
bool take_arguments(Run& run) {
    pc::Machine& machine = run.machine;
    for (std::size_t i = 0; i < ARGUMENTS.size(); ++i) {
        const console::TextSpan word =
            console::get_argument(machine, static_cast<std::uint16_t>(i), machine.psp_segment());
        if (word.length == 0) {
            write_line(machine, USAGE_TEXT);
            return false;
        }
        FileName& name = run.names[i];
        name.given.assign(reinterpret_cast<const char*>(word.text), word.length);
        name.shown = name.given;
        console::upper_case_text(name.shown.data());
        if (i == 0)
            write_empty_line(machine);
        ConsoleLine(machine)
            .add(ARGUMENT_LEAD)
            .add(ARGUMENTS[i].label)
            .add(name.shown.data(), name.shown.size())
            .end();
        if (!ARGUMENTS[i].opened_here)
            continue;
        const pc::HandleResult opened = machine.dos_open(name.given.c_str(), pc::DOS_ACCESS_READ);
        if (!opened.ok()) {
            write_line(machine, OPEN_FAILED_TEXT);
            return false;
        }
        (i == 0 ? run.customization_file : run.skeleton) = opened.handle;
    }
    return true;
}

// The new viewer may not take the place of the customization file or the
// skeleton it is made from, under any name (a link, a second path).
bool output_is_an_input(Run& run) {
    const char* output = run.names[2].given.c_str();
    return pc::same_file(run.machine, output, run.names[0].given.c_str()) ||
           pc::same_file(run.machine, output, run.names[1].given.c_str());
}

// Asks before an existing file of the new viewer's name is replaced. A file
// that exists but may not be read is asked about too, so that nothing is
// replaced unasked.
bool output_exists(pc::Machine& machine, const char* name) {
    const pc::HandleResult existing = machine.dos_open(name, pc::DOS_ACCESS_READ);
    if (existing.ok()) {
        machine.dos_close(existing.handle);
        return true;
    }
    return pc::file_exists(machine, name);
}

bool may_write_output(Run& run) {
    if (!output_exists(run.machine, run.names[2].given.c_str()))
        return true;
    write_line(run.machine, OVERWRITE_QUESTION);
    if (read_answer(run.machine) == Answer::NO)
        return false;
    write_empty_line(run.machine);
    return true;
}

StepResult run_steps(Run& run) {
    CustomizationState state(run.machine, run.customization_file);
    const StepResult lines = read_customization(state);
    if (!lines.ok)
        return lines;
    return build_new_viewer(run.machine, state, run.skeleton, run.names[2].given.c_str());
}

}  // namespace

std::uint8_t run_customizer(pc::Machine& machine) {
    Run run{machine};
    machine.dos_resize(machine.psp_segment(), machine.program_paragraphs());
    write_empty_line(machine);
    write_line(machine, TITLE_TEXT);
    if (!take_arguments(run))
        return finish(run, EXIT_FAILURE_CODE);
    if (output_is_an_input(run)) {
        write_line(machine, OUTPUT_IS_INPUT_TEXT);
        return finish(run, EXIT_FAILURE_CODE);
    }

    write_line(machine, CONTINUE_QUESTION);
    if (read_answer(machine) == Answer::NO)
        return finish(run, EXIT_FAILURE_CODE);
    write_empty_line(machine);
    if (!may_write_output(run))
        return finish(run, EXIT_FAILURE_CODE);

    const StepResult result = run_steps(run);
    write_empty_line(machine);
    if (!result.ok) {
        if (result.message != nullptr)
            write_line(machine, result.message);
        return finish(run, EXIT_FAILURE_CODE);
    }
    write_line(machine, COMPLETE_TEXT);
    return finish(run, EXIT_SUCCESS_CODE);
}

}  // namespace customizer
