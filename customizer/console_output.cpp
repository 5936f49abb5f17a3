/*
 * Pieces of text gather in a 256-byte buffer that goes to DOS standard output through write_bytes
 * when it is full, at end() or on destruction.
 */
#include "customizer/console_output.h"

#include <cstring>

namespace customizer {

void write_bytes(pc::Machine& machine, const void* bytes, std::size_t count) {
    // A console that cannot be written to changes nothing in the run: its
    // outcome is still told by the exit code.
    if (count > 0)
        machine.dos_write(pc::DOS_STANDARD_OUTPUT, bytes, static_cast<std::uint32_t>(count));
}

void write_line(pc::Machine& machine, const char* text) { ConsoleLine(machine).add(text).end(); }

void write_empty_line(pc::Machine& machine) { write_bytes(machine, "\r\n", 2); }

ConsoleLine& ConsoleLine::add(const void* bytes, std::size_t count) {
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        // A buffer just filled waits until more bytes come: 300 bytes added to an empty line write
        // 256 and leave 44 held.
        if (used_ == sizeof bytes_)
            flush();
        const std::size_t room = sizeof bytes_ - used_;
        const std::size_t part = count < room ? count : room;
        std::memcpy(bytes_ + used_, from, part);
        used_ += part;
        from += part;
        count -= part;
    }
    return *this;
}

ConsoleLine& ConsoleLine::add(const char* text) { return add(text, std::strlen(text)); }

void ConsoleLine::end() {
    add("\r\n", 2);
    flush();
}

void ConsoleLine::flush() {
    write_bytes(machine_, bytes_, used_);
    // Without this reset the destructor would write the line again after end(); at zero,
    // write_bytes makes no DOS call.
    used_ = 0;
}

}  // namespace customizer
