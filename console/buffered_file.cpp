// The FileSlot table, the FileBuffer of each open file, and the buffered
// line reader.

#include "console/buffered_file.h"

#include "console/line_ends.h"

#include <bit>
#include <cstring>

namespace console {

namespace {

constexpr uint8_t LF = 0x0A;

// The FileBuffer's header: unread count at +0, read position at +2, both
// little-endian. The header is written and read as one word, so the next
// call's read is served straight from the last call's store.
struct BufferView {
    uint8_t* base;
    uint32_t word() const {
        uint32_t value;
        std::memcpy(&value, base, 4);
        if constexpr (std::endian::native == std::endian::big)
            value = __builtin_bswap32(value);
        return value;
    }
    uint16_t unread() const { return static_cast<uint16_t>(word()); }
    uint16_t read_position() const { return static_cast<uint16_t>(word() >> 16); }
    void set(uint16_t unread_count, uint16_t position) {
        uint32_t word = uint32_t{unread_count} | uint32_t{position} << 16;
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap32(word);
        std::memcpy(base, &word, 4);
    }
    void empty() { set(0, FILE_BUFFER_HEADER); }
};

// A header written wrong (by anyone) must not send the reader outside
// its buffer: such a buffer is taken as empty.
bool header_sane(const BufferView& buffer) {
    uint32_t end = uint32_t{buffer.read_position()} + buffer.unread();
    return buffer.read_position() >= FILE_BUFFER_HEADER && buffer.unread() <= FILE_BUFFER_DATA &&
           end <= FILE_BUFFER_HEADER + FILE_BUFFER_DATA;
}

// Moves the unread bytes to the start of the data area and reads as many
// more as fit behind them. A read error adds nothing.
void refill(pc::Machine& machine, uint16_t handle, BufferView& buffer) {
    uint16_t unread = buffer.unread();
    uint8_t* data = buffer.base + FILE_BUFFER_HEADER;
    if (unread != 0 && buffer.read_position() != FILE_BUFFER_HEADER)
        std::memmove(data, buffer.base + buffer.read_position(), unread);
    uint32_t room = FILE_BUFFER_DATA - unread;
    uint32_t added = 0;
    if (room != 0) {
        pc::CountResult got = machine.dos_read(handle, data + unread, room);
        if (got.ok())
            added = got.count > room ? room : got.count;
    }
    buffer.set(static_cast<uint16_t>(unread + added), FILE_BUFFER_HEADER);
}

// Whether the file's next byte is LF; takes it when so, and puts DOS's
// position back when not.
bool next_file_byte_is_lf(pc::Machine& machine, uint16_t handle) {
    uint8_t next = 0;
    pc::CountResult got = machine.dos_read(handle, &next, 1);
    if (!got.ok() || got.count == 0)
        return false;
    if (next == LF)
        return true;
    machine.dos_seek(handle, pc::DOS_SEEK_FROM_CURRENT, -1);
    return false;
}

// Inlined so that the result is written once, where the caller wants it.
[[gnu::always_inline]] inline LineResult deliver(BufferView& buffer, uint16_t segment, uint32_t length,
                                                 size_t consumed) {
    LineResult line;
    line.end_of_file = false;
    line.segment = segment;
    line.offset = buffer.read_position();
    line.text = buffer.base + line.offset;
    line.length = static_cast<uint16_t>(length);
    line.consumed = static_cast<uint16_t>(consumed);
    uint16_t left = static_cast<uint16_t>(buffer.unread() - line.consumed);
    buffer.set(left, static_cast<uint16_t>(buffer.read_position() + line.consumed));
    return line;
}

// The next line among the held bytes, by the line-end rule.
LineEnd held_line_end(const BufferView& buffer) {
    LineScan scan;
    return next_line_end(buffer.base + buffer.read_position(), buffer.unread(), scan);
}

// The held bytes gave no line: refill, then a line end found, a CR whose LF
// may be the file's next byte, or the rest of the buffer as one piece.
[[gnu::noinline]] LineResult read_after_refill(pc::Machine& machine, uint16_t handle, BufferView& buffer,
                                               uint16_t segment) {
    refill(machine, handle, buffer);
    const uint8_t* unread = buffer.base + buffer.read_position();
    uint16_t count = buffer.unread();
    LineScan scan;
    LineEnd end = next_line_end(unread, count, scan);
    if (end.status == LineEnd::LINE_ENDS)
        return deliver(buffer, segment, end.length, end.next);
    if (end.status == LineEnd::CR_AT_END) {
        // The CR is the last byte held: its LF, if any, is the file's next byte.
        LineResult line = deliver(buffer, segment, end.length, count);
        if (next_file_byte_is_lf(machine, handle))
            ++line.consumed;
        return line;
    }
    if (count == 0)
        return {};
    return deliver(buffer, segment, end_of_data(scan, unread[count - 1]).length, count);
}

}  // namespace

uint16_t FileSlots::buffer_segment(int slot) const {
    const uint8_t* p = table_ + slot * FILE_SLOT_SIZE;
    return static_cast<uint16_t>(p[2] | (p[3] << 8));
}

void FileSlots::set(int slot, uint8_t handle, uint8_t access_mode, uint16_t buffer_segment) {
    uint8_t* p = table_ + slot * FILE_SLOT_SIZE;
    p[0] = handle;
    p[1] = access_mode;
    p[2] = static_cast<uint8_t>(buffer_segment & 0xFF);
    p[3] = static_cast<uint8_t>(buffer_segment >> 8);
}

int find_slot(const FileSlots& slots, uint8_t handle) {
    for (int slot = 0; slot < FILE_SLOT_COUNT; ++slot)
        if (slots.handle(slot) == handle)
            return slot;
    return -1;
}

AllocateResult allocate_bytes(pc::Machine& machine, uint32_t count) {
    uint64_t paragraphs = (uint64_t{count} + 15) / 16;
    if (paragraphs >= 65536)
        return {0, ERROR_NO_MEMORY, false};
    pc::MemoryResult block = machine.dos_allocate(static_cast<uint32_t>(paragraphs));
    if (!block.ok())
        return {0, block.error, false};
    return {block.segment, 0, true};
}

OpenResult open_buffered(pc::Machine& machine, FileSlots& slots, const char* path, uint8_t access_mode) {
    int slot = find_slot(slots, 0);
    if (slot < 0)
        return {0, ERROR_NO_FREE_SLOT, false};
    pc::HandleResult opened = machine.dos_open(path, access_mode);
    if (!opened.ok())
        return {0, opened.error, false};
    if (opened.handle > 0xFF) {
        // The slot keeps the handle's low byte only; such a handle could not
        // be found again.
        machine.dos_close(opened.handle);
        return {0, ERROR_NO_FREE_SLOT, false};
    }
    AllocateResult buffer = allocate_bytes(machine, FILE_BUFFER_ALLOCATION);
    if (!buffer.ok) {
        machine.dos_close(opened.handle);
        return {0, 0, false};
    }
    slots.set(slot, static_cast<uint8_t>(opened.handle), access_mode, buffer.segment);
    BufferView view{machine.memory(buffer.segment)};
    view.empty();
    return {opened.handle, 0, true};
}

pc::DosError close_buffered(pc::Machine& machine, FileSlots& slots, uint16_t handle) {
    if (handle == 0)
        return ERROR_INVALID_HANDLE;
    int slot = handle <= 0xFF ? find_slot(slots, static_cast<uint8_t>(handle)) : -1;
    if (slot >= 0) {
        machine.dos_free(slots.buffer_segment(slot));
        slots.clear(slot);
    }
    return machine.dos_close(handle);
}

pc::SeekResult seek_file(pc::Machine& machine, FileSlots& slots, uint16_t handle, uint8_t method,
                         int64_t distance) {
    int slot = (handle != 0 && handle <= 0xFF) ? find_slot(slots, static_cast<uint8_t>(handle)) : -1;
    if (slot < 0)
        return machine.dos_seek(handle, method, distance);
    BufferView buffer{machine.memory(slots.buffer_segment(slot))};
    bool sane = header_sane(buffer);
    // DOS's position is ahead of the reader by the bytes still buffered.
    if (method == pc::DOS_SEEK_FROM_CURRENT && sane)
        distance -= buffer.unread();
    pc::SeekResult moved = machine.dos_seek(handle, method, distance);
    // A refused move leaves DOS's position where it was, so the buffered
    // bytes stay: the reader goes on from the same line.
    if (moved.ok() || !sane)
        buffer.empty();
    return moved;
}

LineResult read_buffered_line(pc::Machine& machine, FileSlots& slots, uint16_t handle) {
    if (handle == 0 || handle > 0xFF)
        return {};
    int slot = find_slot(slots, static_cast<uint8_t>(handle));
    if (slot < 0)
        return {};
    uint16_t segment = slots.buffer_segment(slot);
    BufferView buffer{machine.memory(segment)};
    if (!header_sane(buffer))
        buffer.empty();
    // Each path builds its result where the caller wants it: a result
    // copied on the way out is read back before its parts are stored.
    LineEnd end = held_line_end(buffer);
    if (end.status == LineEnd::LINE_ENDS)
        return deliver(buffer, segment, end.length, end.next);
    return read_after_refill(machine, handle, buffer, segment);
}

}  // namespace console
