// queue_keystrokes: the keystroke parameter of the command line, put into
// the BIOS keyboard buffer so that the main loop reads it like typed keys.
#include "pc/bios_data.h"
#include "pc/machine.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/keystroke_parser.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

// The parameter runs from the start of the second shell argument to the CR
// that ends the command tail, later arguments included.
struct Parameter {
    const std::uint8_t* text = nullptr;
    std::size_t length = 0;
};

Parameter keystroke_parameter(pc::Machine& machine) {
    if (machine.argument_count() < 2) {
        return {};
    }
    const std::uint8_t* psp = machine.memory(machine.psp_segment());
    std::size_t start = machine.argument(1).offset;
    std::size_t end = start;
    // The tail always ends with a CR; the 64 KB bound only guards the walk.
    while (end < 0x10000 && psp[end] != 13) {
        ++end;
    }
    return {psp + start, end - start};
}

}  // namespace

void queue_keystrokes(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    Parameter parameter = keystroke_parameter(machine);
    if (parameter.text == nullptr) {
        return;
    }
    viewer.run_state = RUN_KEYS_QUEUED;
    KeystrokeList keys = parse_keystrokes(parameter.text, parameter.length);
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
}

}  // namespace viewer
