#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

// The customizer's console: everything goes to standard output (DOS handle
// 1) as code page 437 bytes, so that it can be redirected.
namespace customizer {

void write_bytes(pc::Machine& machine, const void* bytes, std::size_t count);
// A zero-ended text without a line end.
void write_text(pc::Machine& machine, const char* text);
// A zero-ended text followed by CR LF.
void write_line(pc::Machine& machine, const char* text);
void write_empty_line(pc::Machine& machine);

}  // namespace customizer
