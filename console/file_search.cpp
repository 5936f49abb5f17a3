// Window search of a file, letters a to z folded.

#include "console/file_search.h"

#include "console/folded_search.h"
#include "console/keyboard.h"
#include "console/text.h"
#include "pc/host_services.h"

#include <cstring>

namespace console {

namespace {

// Windows between two looks at the keyboard: about 1 MB.
constexpr uint32_t STOP_POLL_WINDOWS = 16;
// A view is searched a slice of as much at a time, between two looks; a
// view holds many slices, as a mapping costs more than a read of one.
constexpr uint32_t SLICE_BYTES = 1u << 20;
constexpr uint32_t VIEW_BYTES = 64 * SLICE_BYTES;

// Searches views of the file from DOS's position (pc/host_services.h) while
// the host gives them whole, each slice and view overlapping the one before
// by the text's length less one: nothing is copied. True with the result
// when the search is over; false when the rest is to be read, from DOS's
// position, which is `searched` bytes on from where the search began.
bool search_views(pc::Machine& machine, uint16_t handle, const uint8_t* text, uint32_t length,
                  SearchStop stop, SearchWatcher* watcher, uint64_t& searched, SearchResult& result) {
    const uint32_t overlap = length - 1;
    for (;;) {
        const pc::FileView view = pc::view_file(machine, handle, VIEW_BYTES);
        if (view.bytes == nullptr)
            return false;
        for (uint32_t at = 0; at < view.count - overlap; at += SLICE_BYTES) {
            const uint32_t size =
                view.count - at < SLICE_BYTES + overlap ? view.count - at : SLICE_BYTES + overlap;
            const WindowHit hit = find_folded(text, length, view.bytes + at, size);
            if (!pc::view_was_whole(machine)) {
                // The file got shorter under the view: its bytes are read again.
                machine.dos_seek(handle, pc::DOS_SEEK_FROM_CURRENT, -static_cast<int64_t>(view.count));
                return false;
            }
            // Only bytes that were the file's own are shown.
            if (watcher != nullptr)
                watcher->read(view.bytes + at, size, searched + at);
            if (hit.found) {
                result = {true, searched + at + hit.position};
                return true;
            }
            if (stop == SearchStop::ON_STOP_KEY && stop_key_pressed(machine)) {
                result.stopped = true;
                return true;
            }
        }
        machine.dos_seek(handle, pc::DOS_SEEK_FROM_CURRENT, -static_cast<int64_t>(overlap));
        searched += view.count - overlap;
    }
}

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

SearchResult search_file(pc::Machine& machine, uint16_t handle, const char* text, SearchStop stop,
                         SearchWatcher* watcher) {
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
    if (search_views(machine, handle, window, length, stop, watcher, base, result)) {
        machine.dos_free(block.segment);
        return result;
    }
    for (uint32_t windows = 1;; ++windows) {
        pc::CountResult got = machine.dos_read(handle, data + carried, room - carried);
        if (!got.ok())
            break;
        uint32_t held = carried + (got.count > room - carried ? room - carried : got.count);
        if (watcher != nullptr)
            watcher->read(data + carried, held - carried, base + carried);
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
