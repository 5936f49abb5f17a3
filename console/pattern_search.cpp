#include "console/pattern_search.h"

#include "console/folded_search.h"
#include "console/keyboard.h"
#include "pc/host_services.h"
#include "pc/line_bytes.h"

namespace console {

namespace {

constexpr uint32_t WINDOW_PARAGRAPHS = 0x1000;
constexpr uint32_t WINDOW_BYTES = 65535;
// Blocks of a view are about a slice long, with a look at the keyboard
// between two; a view holds many, as a mapping costs more than a read.
constexpr uint32_t SLICE_BYTES = 1u << 20;
constexpr uint32_t VIEW_BYTES = 64 * SLICE_BYTES;
constexpr uint32_t STOP_POLL_WINDOWS = 16;

void seek_to(pc::Machine& machine, uint16_t handle, uint64_t position) {
    machine.dos_seek(handle, pc::DOS_SEEK_FROM_START, static_cast<int64_t>(position));
}

// The length of the whole lines at the front of count bytes: up to and
// with the last line end among them (a CR there may be the first half of a
// CR LF, whose LF the next block then skips). 0 when the bytes hold no line
// end.
uint32_t whole_lines(const uint8_t* bytes, uint32_t count) { return pc::line_start_of(bytes, 0, count); }

// The pattern in one block, looking first for the texts its lines must
// hold: only a line that holds one is matched. Each text's next place is
// kept, so the block is looked through once for each.
pc::PatternMatch find_by_atoms(pc::Machine& machine, const pc::PatternAtoms& atoms, const uint8_t* bytes,
                               uint32_t count, uint32_t from) {
    // The line that holds `from` is matched from there as it is.
    const uint32_t first_start = pc::line_start_of(bytes, 0, from);
    const uint32_t first_end = pc::line_end_from(bytes, count, from);
    pc::PatternMatch match =
        pc::find_pattern(machine, bytes + first_start, first_end - first_start, from - first_start);
    if (match.found)
        return {true, first_start + match.begin, first_start + match.end};
    uint32_t next[pc::PATTERN_ATOM_LIMIT];
    for (uint32_t i = 0; i < atoms.count; ++i)
        next[i] = 0;
    uint32_t at = pc::next_line_start(bytes, count, first_end);
    while (at < count) {
        uint32_t candidate = count;
        for (uint32_t i = 0; i < atoms.count; ++i) {
            if (next[i] < at) {
                const WindowHit hit = find_folded(atoms.text[i], atoms.length[i], bytes + at, count - at);
                next[i] = hit.found ? at + hit.position : count;
            }
            if (next[i] < candidate)
                candidate = next[i];
        }
        if (candidate >= count)
            return {};
        const uint32_t start = pc::line_start_of(bytes, 0, candidate);
        const uint32_t end = pc::line_end_from(bytes, count, candidate);
        match = pc::find_pattern(machine, bytes + start, end - start, 0);
        if (match.found)
            return {true, start + match.begin, start + match.end};
        at = pc::next_line_start(bytes, count, end);
    }
    return {};
}

struct Scan {
    pc::Machine& machine;
    uint16_t handle;
    SearchStop stop;
    uint64_t start;     // where the search began
    uint64_t position;  // the file offset of the next block's first byte
    uint32_t from;      // where matches may begin in the next block
    SearchWatcher* watcher;
    pc::PatternAtoms atoms;
    PatternSearchResult result;
    bool after_cr = false;  // the block before ended with a CR

    // Matches one block; true when the search is over.
    bool block(const uint8_t* bytes, uint32_t count) {
        if (after_cr && count > 0 && bytes[0] == '\n') {
            // The LF of a CR LF whose CR ended the block before.
            ++bytes;
            --count;
            ++position;
        }
        after_cr = count > 0 && bytes[count - 1] == '\r';
        const uint64_t skip = start > position ? start - position : 0;
        if (watcher != nullptr && count > skip)
            watcher->read(bytes + skip, count - static_cast<uint32_t>(skip), position + skip - start);
        const pc::PatternMatch match = atoms.count > 0 ? find_by_atoms(machine, atoms, bytes, count, from)
                                                       : pc::find_pattern(machine, bytes, count, from);
        if (match.found) {
            result.found = true;
            result.distance = position + match.begin - start;
            result.length = match.end - match.begin;
            return true;
        }
        position += count;
        from = 0;
        return false;
    }

    bool stopped_by_key() {
        if (stop == SearchStop::ON_STOP_KEY && stop_key_pressed(machine)) {
            result.stopped = true;
            return true;
        }
        return false;
    }
};

// The blocks of views of the file at scan.position while the host gives
// them whole. True when the search is over; false when the rest is to be
// read, from scan.position.
bool scan_views(Scan& scan) {
    for (;;) {
        seek_to(scan.machine, scan.handle, scan.position);
        const pc::FileView view = pc::view_file(scan.machine, scan.handle, VIEW_BYTES);
        if (view.bytes == nullptr)
            return false;
        uint32_t at = 0;
        for (;;) {
            const uint32_t rest = view.count - at;
            const uint32_t reach = rest < SLICE_BYTES ? rest : SLICE_BYTES;
            uint32_t count = whole_lines(view.bytes + at, reach);
            if (count == 0 && reach < rest)
                count = whole_lines(view.bytes + at, rest);
            if (count == 0) {
                // A line longer than a view is matched in pieces of one.
                if (at != 0)
                    break;
                count = view.count;
            }
            const uint64_t block_position = scan.position;
            const uint32_t block_from = scan.from;
            const bool block_after_cr = scan.after_cr;
            const bool over = scan.block(view.bytes + at, count);
            if (!pc::view_was_whole(scan.machine)) {
                // The file got shorter under the view: its bytes are read again.
                scan.position = block_position;
                scan.from = block_from;
                scan.after_cr = block_after_cr;
                scan.result = PatternSearchResult{};
                return false;
            }
            if (over || scan.stopped_by_key())
                return true;
            at += count;
        }
    }
}

// The blocks of the rest of the file, read into the window.
void scan_reads(Scan& scan, uint8_t* window) {
    for (uint32_t windows = 1;; ++windows) {
        seek_to(scan.machine, scan.handle, scan.position);
        const pc::CountResult got = scan.machine.dos_read(scan.handle, window, WINDOW_BYTES);
        if (!got.ok() || got.count == 0)
            return;
        const bool file_ends = got.count < WINDOW_BYTES;
        uint32_t count = whole_lines(window, got.count);
        if (count == 0 || file_ends)
            count = got.count;  // a longer line in pieces; the last line without its end
        if (scan.block(window, count) || file_ends)
            return;
        if (windows % STOP_POLL_WINDOWS == 0 && scan.stopped_by_key())
            return;
    }
}

// The start of the line that holds offset `at`, looked for in the window's
// length before it at most (a longer line is taken from there). Between the
// CR and the LF of a line end, the next line is the one meant.
uint64_t line_start_before(pc::Machine& machine, uint16_t handle, uint64_t at, uint8_t* window) {
    const uint32_t back = at < WINDOW_BYTES - 1 ? static_cast<uint32_t>(at) : WINDOW_BYTES - 1;
    if (back == 0)
        return at;
    seek_to(machine, handle, at - back);
    const pc::CountResult got = machine.dos_read(handle, window, back + 1);
    if (!got.ok() || got.count < back)
        return at;
    if (got.count > back && window[back - 1] == '\r' && window[back] == '\n')
        return at + 1;
    return at - (back - pc::line_start_of(window, 0, back));
}

}  // namespace

PatternSearchResult search_pattern(pc::Machine& machine, uint16_t handle, SearchStop stop,
                                   SearchWatcher* watcher) {
    const pc::SeekResult here = machine.dos_seek(handle, pc::DOS_SEEK_FROM_CURRENT, 0);
    if (!here.ok())
        return {};
    const pc::MemoryResult block = machine.dos_allocate(WINDOW_PARAGRAPHS);
    if (!block.ok())
        return {};
    uint8_t* window = machine.memory(block.segment);
    const uint64_t start = here.position;
    const uint64_t line_start = line_start_before(machine, handle, start, window);
    const uint32_t from = line_start > start ? 0 : static_cast<uint32_t>(start - line_start);
    Scan scan{machine, handle, stop, start, line_start, from, watcher, pc::find_pattern_atoms(machine), {}};
    if (!scan_views(scan) && !scan.result.stopped)
        scan_reads(scan, window);
    machine.dos_free(block.segment);
    return scan.result;
}

}  // namespace console
