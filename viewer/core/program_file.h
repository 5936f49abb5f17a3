// The viewer's program file: its data image (SettingsBlock, pattern list,
// FileSlot table) is appended to the executable. The viewer loads it at
// start-up and writes the 13-byte saved span back when settings changed.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {
class Machine;
}

namespace viewer {

struct Viewer;

// Saves the saved span of the SettingsBlock at the first settings marker of
// the program file: a full copy with the span changed is written beside the
// file and renamed over it. Any failure leaves the file as it was, silently.
void save_settings(Viewer& viewer);

}  // namespace viewer
