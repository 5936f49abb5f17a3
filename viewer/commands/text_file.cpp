#include "viewer/commands/text_file.h"

#include "console/buffered_file.h"
#include "console/file_search.h"
#include "console/folded_search.h"
#include "console/keyboard.h"
#include "console/pattern_search.h"
#include "console/text.h"
#include "pc/host_services.h"
#include "viewer/core/page_index.h"
#include "viewer/core/viewer_state.h"

#include <algorithm>
#include <array>

namespace viewer {

namespace {

// What the find reads goes into the page index too where it continues it,
// so a file not yet indexed is read once for both.
class IndexAsSearched : public console::SearchWatcher {
  public:
    IndexAsSearched(Viewer& viewer, std::uint64_t from) : viewer_(viewer), from_(from) {}
    void read(const std::uint8_t* bytes, std::uint32_t count, std::uint64_t distance) override {
        index_bytes_read(viewer_, bytes, count, from_ + distance);
    }

  private:
    Viewer& viewer_;
    std::uint64_t from_;
};

}  // namespace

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

namespace {

// Lines searched between two looks at the keyboard for Escape or Ctrl-C.
constexpr std::uint32_t STOP_POLL_LINES = 4096;

// Where a line as it is seen holds a hit of the find text, or of the find
// pattern when text is null.
console::WindowHit find_in_shown_line(Viewer& viewer, const std::uint8_t* capitals, std::uint32_t length,
                                      const Line& line, std::uint32_t& hit_length) {
    if (capitals == nullptr) {
        const pc::PatternMatch match = pc::find_pattern(viewer.machine, line.text, line.length, 0);
        hit_length = match.end - match.begin;
        return {match.found, match.begin};
    }
    hit_length = length;
    if (line.length < length) {
        return {};
    }
    return console::find_folded(capitals, length, line.text, line.length);
}

// The search through the text as it is seen: line by line, each made
// visible, so that a word in colours or in overstrike is found as it
// reads; the hit's place is the file's offset of its first visible byte.
// Without a text, the find pattern is looked for.
SearchResult search_shown_lines(Viewer& viewer, const std::uint8_t* text) {
    std::array<std::uint8_t, FIND_TEXT_SIZE> capitals{};
    std::uint32_t length = 0;
    if (text != nullptr) {
        length = std::min<std::uint32_t>(console::measure_text(text), FIND_TEXT_SIZE - 1);
        console::copy_text(text, capitals.data(), length);
        console::upper_case_bytes(capitals.data(), length);
    }
    const std::uint64_t start = text_file_position(viewer);
    std::uint64_t line_start = start;
    for (std::uint32_t lines = 1;; ++lines) {
        Line line = read_shown_line(viewer);
        if (line.end_of_file) {
            return {};
        }
        std::uint32_t hit_length = 0;
        console::WindowHit hit =
            find_in_shown_line(viewer, text != nullptr ? capitals.data() : nullptr, length, line, hit_length);
        if (hit.found) {
            return {true, line_start - start + viewer.visible_line.source[hit.position], hit_length, false};
        }
        line_start += line.consumed;
        if (lines % STOP_POLL_LINES == 0 && console::stop_key_pressed(viewer.machine)) {
            return {false, 0, 0, true};
        }
    }
}

}  // namespace

SearchResult search_text_file(Viewer& viewer, const std::uint8_t* text) {
    if (viewer.text_escapes) {
        return search_shown_lines(viewer, text);
    }
    IndexAsSearched watcher(viewer, text_file_position(viewer));
    console::SearchResult result =
        console::search_file(viewer.machine, viewer.text_handle, reinterpret_cast<const char*>(text),
                             console::SearchStop::ON_STOP_KEY, &watcher);
    return {result.found, result.distance, console::measure_text(text), result.stopped};
}

SearchResult search_text_file_by_pattern(Viewer& viewer) {
    if (viewer.text_escapes) {
        return search_shown_lines(viewer, nullptr);
    }
    IndexAsSearched watcher(viewer, text_file_position(viewer));
    console::PatternSearchResult result = console::search_pattern(viewer.machine, viewer.text_handle,
                                                                  console::SearchStop::ON_STOP_KEY, &watcher);
    return {result.found, result.distance, result.length, result.stopped};
}

}  // namespace viewer
