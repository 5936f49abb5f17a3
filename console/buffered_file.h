#pragma once
// The buffered line reader: a table of open files, each with a 4,096-byte
// FileBuffer from which whole lines are delivered in place, and a seek that
// keeps the buffer consistent with the logical file position.

#include "pc/machine.h"

#include <cstdint>

namespace console {

constexpr int FILE_SLOT_COUNT = 20;
constexpr int FILE_SLOT_SIZE = 4;
constexpr int FILE_SLOT_TABLE_SIZE = FILE_SLOT_COUNT * FILE_SLOT_SIZE;
constexpr uint16_t FILE_BUFFER_DATA = 4096;
constexpr uint16_t FILE_BUFFER_HEADER = 4;         // unread count, read position
constexpr uint32_t FILE_BUFFER_ALLOCATION = 4100;  // 257 paragraphs once rounded

// 4 if no slot is free, 6 for handle 0 on close, 8 when memory runs out.
constexpr pc::DosError ERROR_NO_FREE_SLOT = 4;
constexpr pc::DosError ERROR_INVALID_HANDLE = 6;
constexpr pc::DosError ERROR_NO_MEMORY = 8;

// The FileSlot table as the viewer keeps it: 20 slots of 4 bytes in its data
// image (handle byte, access mode byte, buffer segment word little-endian),
// all zero at load. The view does not own the bytes.
class FileSlots {
  public:
    explicit FileSlots(uint8_t* table) : table_(table) {}
    uint8_t handle(int slot) const { return table_[slot * FILE_SLOT_SIZE]; }
    uint8_t access_mode(int slot) const { return table_[slot * FILE_SLOT_SIZE + 1]; }
    uint16_t buffer_segment(int slot) const;
    void set(int slot, uint8_t handle, uint8_t access_mode, uint16_t buffer_segment);
    // A freed slot has handle and access mode 0; its segment word is left.
    void clear(int slot) { set(slot, 0, 0, buffer_segment(slot)); }

  private:
    uint8_t* table_;
};

// The first slot whose handle is handle (0 finds the first free slot), or -1.
int find_slot(const FileSlots& slots, uint8_t handle);

struct OpenResult {
    uint16_t handle = 0;
    pc::DosError error = 0;  // 4, DOS's code, or 0 with ok false: no memory
    bool ok = false;
};
// Opens path (zero-ended) with the access mode and gives it a slot and a
// FileBuffer; on failure leaves no slot, buffer or handle behind.
OpenResult open_buffered(pc::Machine& machine, FileSlots& slots, const char* path, uint8_t access_mode);

// Frees the handle's slot and FileBuffer and closes it; handle 0 fails
// with 6. A handle without a slot is still closed. Returns 0 or the code.
pc::DosError close_buffered(pc::Machine& machine, FileSlots& slots, uint16_t handle);

// Moves the file (method 0 start, 1 logical position, 2 end) and empties its
// buffer; the position is 64 bits wide on this host. A move DOS refuses
// changes nothing: the next line read is the one that would have come.
pc::SeekResult seek_file(pc::Machine& machine, FileSlots& slots, uint16_t handle, uint8_t method,
                         int64_t distance);

// One line, delivered in place inside the FileBuffer.
struct LineResult {
    bool end_of_file = true;
    const uint8_t* text = nullptr;  // the line's first byte inside the FileBuffer
    uint16_t segment = 0;           // FileBuffer segment
    uint16_t offset = 0;            // the line's offset from the FileBuffer start
    uint16_t length = 0;            // bytes of the line, line end excluded
    uint16_t consumed = 0;          // length + line end + a dropped Ctrl-Z
};
// The next line. CR LF, CR alone and a lone LF end a line; a line longer
// than 4,096 bytes comes out in pieces of 4,096; a final Ctrl-Z is dropped.
LineResult read_buffered_line(pc::Machine& machine, FileSlots& slots, uint16_t handle);

struct AllocateResult {
    uint16_t segment = 0;
    pc::DosError error = 0;
    bool ok = false;
};
// A block of count bytes taken up to whole paragraphs; 8 when that is
// 65,536 paragraphs or more, else what function 48h answers.
AllocateResult allocate_bytes(pc::Machine& machine, uint32_t count);

}  // namespace console
