// Window search of a file, letters a to z folded.

#include "console/file_search.h"

#include "console/folded_search.h"
#include "console/keyboard.h"
#include "console/text.h"

#include <cstring>

namespace console {

namespace {

// Windows between two looks at the keyboard: about 1 MB.
constexpr uint32_t STOP_POLL_WINDOWS = 16;

}  // namespace

WindowHit find_in_window(const uint8_t* text, uint32_t text_length, const uint8_t* data,
                         uint32_t data_length) {
    if (text_length == 0 || data_length < text_length)
        return {};
    uint32_t last_start = data_length - text_length;
    uint32_t at = 0;
    while (at <= last_start) {
        const void* first = std::memchr(data + at, text[0], last_start - at + 1);
        if (first == nullptr)
            return {};
        uint32_t p = static_cast<uint32_t>(static_cast<const uint8_t*>(first) - data);
        if (std::memcmp(data + p + 1, text + 1, text_length - 1) == 0)
            return {true, p};
        at = p + 1;
    }
    return {};
}

SearchResult search_file(pc::Machine& machine, uint16_t handle, const char* text, SearchStop stop) {
    uint32_t length = measure_text(text);
    // The text and at least as much data must fit in the window.
    if (length == 0 || length > SEARCH_WINDOW_SIZE / 2)
        return {};
    pc::MemoryResult block = machine.dos_allocate(SEARCH_WINDOW_PARAGRAPHS);
    if (!block.ok())
        return {};
    uint8_t* window = machine.memory(block.segment);
    std::memcpy(window, text, length);
    upper_case_bytes(window, length);
    uint8_t* data = window + length;
    const uint32_t room = SEARCH_WINDOW_SIZE - length;
    uint64_t base = 0;
    uint32_t carried = 0;
    SearchResult result;
    for (uint32_t windows = 1;; ++windows) {
        pc::CountResult got = machine.dos_read(handle, data + carried, room - carried);
        if (!got.ok())
            break;
        uint32_t held = carried + (got.count > room - carried ? room - carried : got.count);
        // The data is compared folded as it stands, not folded first.
        WindowHit hit = find_folded(window, length, data, held);
        if (hit.found) {
            result = {true, base + hit.position};
            break;
        }
        if (held < room)
            break;  // the file has ended
        if (stop == SearchStop::ON_STOP_KEY && windows % STOP_POLL_WINDOWS == 0 &&
            stop_key_pressed(machine)) {
            result.stopped = true;
            break;
        }
        carried = length - 1;
        std::memmove(data, data + held - carried, carried);
        base += room - carried;
    }
    machine.dos_free(block.segment);
    return result;
}

}  // namespace console
