#include "customizer/find_in_file.h"

#include <cstring>

#include "console/file_search.h"

namespace customizer {

namespace {

constexpr std::uint32_t WINDOW_BYTES = 65535;

FileHit search_windows(pc::Machine& machine, std::uint16_t handle, std::uint8_t* window,
                       const std::uint8_t* text, std::uint32_t length) {
  FileHit hit;
  std::uint64_t window_offset = 0;  // file offset of the window's first byte
  std::uint32_t carried = 0;        // bytes kept from the window before
  for (;;) {
    const pc::CountResult read = machine.dos_read(handle, window + carried, WINDOW_BYTES - carried);
    if (!read.ok()) return hit;
    const std::uint32_t held = carried + read.count;
    const console::WindowHit match = console::find_in_window(text, length, window, held);
    if (match.found) {
      hit.found = true;
      hit.offset = window_offset + match.position;
      return hit;
    }
    if (held < WINDOW_BYTES) return hit;
    // Keep the last length - 1 bytes, so that a match across the end of
    // this read is found in the next.
    carried = length - 1;
    std::memmove(window, window + held - carried, carried);
    window_offset += held - carried;
  }
}

}  // namespace

FileHit find_in_file(pc::Machine& machine, std::uint16_t handle, const std::uint8_t* text,
                     std::size_t length) {
  if (length == 0 || length >= WINDOW_BYTES) return {};
  if (!machine.dos_seek(handle, pc::DOS_SEEK_FROM_START, 0).ok()) return {};
  const pc::MemoryResult block = machine.dos_allocate(console::SEARCH_WINDOW_PARAGRAPHS);
  if (!block.ok()) return {};
  const FileHit hit = search_windows(machine, handle, machine.memory(block.segment), text,
                                     static_cast<std::uint32_t>(length));
  machine.dos_free(block.segment);
  return hit;
}

}  // namespace customizer
