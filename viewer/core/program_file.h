// The viewer's program file: its data image (SettingsBlock, pattern list,
// FileSlot table) is appended to the executable. The viewer loads it at
// start-up and writes the 13-byte saved span back when settings changed.
#pragma once

#include <cstdint>
#include <vector>

namespace viewer {

struct Viewer;

// Reads the data image from the viewer's own program file (found by its
// first settings marker) into image, and points the Viewer's settings,
// patterns and FileSlot table at it. image must outlive the Viewer's use of
// it and must not change afterwards. False when the file cannot be read or
// holds no data image; the Viewer is then left as it was.
bool load_data_image(Viewer& viewer, std::vector<std::uint8_t>& image);

// Saves the saved span of the SettingsBlock at the first settings marker of
// the program file: a full copy with the span changed is written beside the
// file and renamed over it, with the file's permission bits. Any failure
// leaves the file as it was, silently. A read-only file or folder (no write
// permission bit) is left alone.
void save_settings(Viewer& viewer);

}  // namespace viewer
