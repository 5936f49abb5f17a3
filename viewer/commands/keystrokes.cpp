// queue_keystrokes: the keystroke parameter of the command line, put into
// the BIOS keyboard buffer so that the main loop reads it like typed keys.
#include "console/command_line.h"
#include "console/keyboard.h"
#include "pc/bios_data.h"
#include "pc/machine.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/keystroke_parser.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// The keystroke parameter runs from the second word of the command tail to
// the CR that ends the tail, later words included. It is void when a shell
// argument in it could not be put in the tail as given: one too long for the
// tail, or one with a character the PC character set lacks (a view that
// takes text as UTF-8 bytes could take the latter as they stand).
struct Parameter {
    bool given = false;
    bool readable = true;
    console::TextSpan text;
};

Parameter keystroke_parameter(pc::Machine& machine) {
    Parameter parameter;
    parameter.text = console::rest_of_tail(machine, 1, machine.psp_segment());
    const pc::ArgumentForm form = console::form_of_arguments_from(machine, parameter.text.offset);
    parameter.readable = form == pc::ArgumentForm::AS_GIVEN;
    parameter.given = parameter.text.length != 0 || !parameter.readable;
    return parameter;
}

}  // namespace

void queue_keystrokes(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    const Parameter parameter = keystroke_parameter(machine);
    if (!parameter.given) {
        return;
    }
    viewer.run_state = RUN_KEYS_QUEUED;
    KeystrokeList keys;
    keys.valid = false;
    if (parameter.readable)
        keys = parse_keystrokes(parameter.text.text, parameter.text.length);
    machine.disable_interrupts();
    machine.set_bios_word(pc::BDA_KEYBOARD_HEAD, pc::BDA_KEYBOARD_BUFFER);
    machine.set_bios_word(pc::BDA_KEYBOARD_TAIL, pc::BDA_KEYBOARD_BUFFER);
    if (keys.valid) {
        for (std::uint8_t k = 0; k < keys.count; ++k) {
            machine.set_bios_word(static_cast<std::uint16_t>(pc::BDA_KEYBOARD_BUFFER + 2 * k), keys.words[k]);
        }
        machine.set_bios_word(pc::BDA_KEYBOARD_TAIL,
                              static_cast<std::uint16_t>(pc::BDA_KEYBOARD_BUFFER + 2 * keys.count));
    } else {
        viewer.run_state = RUN_BAD_KEYS;
    }
    machine.enable_interrupts();
    // Typed before any command: they never stop a reading, and are never
    // dropped as typed during a slow one.
    console::count_waiting_keys_as_typed_before(machine);
}

}  // namespace viewer
