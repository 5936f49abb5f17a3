#include "customizer/console_output.h"

#include <cstring>

namespace customizer {

void write_bytes(pc::Machine& machine, const void* bytes, std::size_t count) {
  // A console that cannot be written to changes nothing in the run: its
  // outcome is still told by the exit code.
  if (count > 0) machine.dos_write(pc::DOS_STANDARD_OUTPUT, bytes, static_cast<std::uint32_t>(count));
}

void write_text(pc::Machine& machine, const char* text) { write_bytes(machine, text, std::strlen(text)); }

void write_line(pc::Machine& machine, const char* text) {
  write_text(machine, text);
  write_empty_line(machine);
}

void write_empty_line(pc::Machine& machine) { write_bytes(machine, "\r\n", 2); }

}  // namespace customizer
