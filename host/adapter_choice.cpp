/*
 * Picks the adapter and starting rows from the terminal's height alone, testing the tallest mode
 * first: 60 rows give 50, 49 give 43 and 42 give 25.
 */
#include "host/adapter_choice.h"

namespace host {

pc::MachineConfig choose_machine_config(TerminalSize size) {
    pc::MachineConfig config;
    config.keyboard = pc::KeyboardType::ENHANCED;
    if (size.rows >= 50) {
        config.adapter = pc::Adapter::VGA;
        config.initial_rows = 50;
    } else if (size.rows >= 43) {
        config.adapter = pc::Adapter::EGA;
        config.initial_rows = 43;
    } else {
        config.adapter = pc::Adapter::CGA;
        config.initial_rows = 25;
    }
    return config;
}

}  // namespace host
