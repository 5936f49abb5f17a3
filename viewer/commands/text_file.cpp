#include "viewer/commands/text_file.h"

#include "console/buffered_file.h"
#include "console/file_search.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

void seek_text_file(Viewer& viewer, std::uint64_t offset) {
    console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle, pc::DOS_SEEK_FROM_START,
                       static_cast<std::int64_t>(offset));
}

std::uint64_t text_file_position(Viewer& viewer) {
    // A seek of 0 from the logical position gives that position and brings
    // DOS's position, which runs ahead by the buffered bytes, back to it.
    pc::SeekResult result = console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle,
                                               pc::DOS_SEEK_FROM_CURRENT, 0);
    return result.position;
}

SearchResult search_text_file(Viewer& viewer, const std::uint8_t* text) {
    console::SearchResult result =
        console::search_file(viewer.machine, viewer.text_handle, reinterpret_cast<const char*>(text),
                             console::SearchStop::ON_STOP_KEY);
    return {result.found, result.distance, result.stopped};
}

}  // namespace viewer
