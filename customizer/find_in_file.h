#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

namespace customizer {

struct FileHit {
  bool found = false;
  std::uint64_t offset = 0;
};

// The first exact, case-sensitive occurrence of text (length bytes) in the
// whole file, searched from its start through a window of nearly 64 KB from
// DOS memory. Not found also when the window cannot be had or a read fails.
FileHit find_in_file(pc::Machine& machine, std::uint16_t handle, const std::uint8_t* text,
                     std::size_t length);

}  // namespace customizer
