#pragma once
// Case-insensitive search of a file from its current position through a
// window of nearly 64 KB; successive windows overlap by the text's length
// less one, so an occurrence across a window's end is found in the next.

#include "pc/machine.h"

#include <cstdint>

namespace console {

constexpr uint32_t SEARCH_WINDOW_PARAGRAPHS = 0x1000;
constexpr uint32_t SEARCH_WINDOW_SIZE = 65535;  // text plus data area

struct SearchResult {
    bool found = false;
    uint64_t distance = 0;  // from the search start to the occurrence
    bool stopped = false;   // the user stopped it (Escape or Ctrl-C)
};

// Whether a long search looks for a stop key now and then (every 1 MB).
enum class SearchStop { NEVER, ON_STOP_KEY };

// Shown the bytes a search reads, as it searches them, so that they serve
// another purpose while they are at hand (the viewer's page index): count
// bytes lying `distance` bytes on from where the search began, up to and
// past a hit. Bytes may be shown again (windows overlap).
class SearchWatcher {
  public:
    virtual void read(const uint8_t* bytes, uint32_t count, uint64_t distance) = 0;

  protected:
    ~SearchWatcher() = default;
};

// Searches handle from DOS's current position for text (zero-ended, at
// least one character), a to z folded on both sides. Not found also when the
// window cannot be allocated or a read fails. Moves DOS's file position.
SearchResult search_file(pc::Machine& machine, uint16_t handle, const char* text,
                         SearchStop stop = SearchStop::NEVER, SearchWatcher* watcher = nullptr);

struct WindowHit {
    bool found = false;
    uint32_t position = 0;
};
// The first position p <= D - L where the L bytes of text equal the data.
WindowHit find_in_window(const uint8_t* text, uint32_t text_length, const uint8_t* data,
                         uint32_t data_length);

}  // namespace console
