#include "host/terminal/adapter_choice.h"

namespace host {

pc::MachineConfig choose_machine_config(TerminalSize size) {
    pc::MachineConfig config;
    config.keyboard = pc::KeyboardType::ENHANCED;
    config.adapter = pc::Adapter::VGA;
    const bool drawable = size.rows >= MIN_TERMINAL_ROWS && size.columns >= MIN_TERMINAL_COLUMNS;
    // Beyond what video memory holds the rest of the terminal stays blank.
    const pc::DisplaySize screen = drawable ? pc::fit_display(size.columns, size.rows) : pc::DisplaySize{};
    config.screen_columns = static_cast<std::uint8_t>(screen.columns);
    config.tall_rows = static_cast<std::uint8_t>(screen.rows);
    config.initial_rows = static_cast<std::uint8_t>(screen.rows);
    return config;
}

}  // namespace host
